// Local time natively: validated like SystemTimeToFileTime, then the zone's
// offset in force now is taken off, as LocalFileTimeToFileTime does.
#include <cstdlib>
#include <ctime>
#include <sys/time.h>
#include <time.h>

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

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Seconds east of UTC of the local zone at this moment.
int64_t CurrentUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (localtime_r(&now, &parts) == nullptr) return 0;
  return parts.tm_gmtoff;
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

  // The offset of today, not of the stamp's own date: a summer stamp read in
  // winter moves by the daylight-saving hour, the same as on Windows.
  const int64_t seconds = DaysFromCivil(local.year, local.month, local.day) * 86400 + local.hour * 3600 +
                          local.minute * 60 + local.second - CurrentUtcOffset();
  const int64_t value = seconds * 10000000 + static_cast<int64_t>(local.milliseconds) * 10000 + kUnixEpochIn100ns;
  if (value < 0) return false;  // before 1601 in UTC: no FILETIME holds it
  *utc = FromHundredNs(value);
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
