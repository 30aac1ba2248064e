// Local time natively: validated like SystemTimeToFileTime, converted with mktime.
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

#include "platform/local_time.h"

namespace restavo {
namespace platform {

namespace {

constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;  // 1970-01-01 as FILETIME

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

FILETIME FromHundredNs(int64_t value) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value) >> 32);
  return time;
}

}  // namespace

bool LocalTimeToUtcFileTime(const LocalDateTime& local, FILETIME* utc) {
  if (local.year < 1601 || local.year > 30827) return false;
  if (local.month < 1 || local.month > 12) return false;
  if (local.day < 1 || local.day > DaysInMonth(local.year, local.month)) return false;
  if (local.hour < 0 || local.hour > 23 || local.minute < 0 || local.minute > 59) return false;
  if (local.second < 0 || local.second > 59 || local.milliseconds < 0 || local.milliseconds > 999) return false;

  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  parts.tm_isdst = -1;  // the zone's rule for that date decides
  const std::time_t seconds = std::mktime(&parts);
  // -1 is also one second before 1970, a time no valid input here reaches.
  if (seconds == static_cast<std::time_t>(-1)) return false;
  *utc = FromHundredNs(static_cast<int64_t>(seconds) * 10000000 + static_cast<int64_t>(local.milliseconds) * 10000 +
                       kUnixEpochIn100ns);
  return true;
}

void SettleLocalTimeZone() {
  // ":" takes the rest as a zone file's path: the one an unset TZ means.
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

FILETIME CurrentUtcFileTime() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return FromHundredNs(static_cast<int64_t>(now.tv_sec) * 10000000 + static_cast<int64_t>(now.tv_usec) * 10 +
                       kUnixEpochIn100ns);
}

}  // namespace platform
}  // namespace restavo
