// The listing's time formatter against a plain calendar walk, at the edges of
// the FILETIME range and with its remembered day reused across calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/list_format.h"

namespace restavo {
namespace cli {
namespace {

FILETIME Ticks(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

bool IsLeap(uint64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The expected text by counting days forward from 1601-01-01, a year and a
// month at a time (400-year cycles skipped whole: they all have 146097 days).
std::string Reference(uint64_t ticks) {
  if (ticks == 0) return std::string();
  const uint64_t seconds = ticks / 10000000;
  uint64_t days = seconds / 86400;
  const unsigned secondOfDay = static_cast<unsigned>(seconds % 86400);
  uint64_t year = 1601 + days / 146097 * 400;
  days %= 146097;
  for (;;) {
    const uint64_t length = IsLeap(year) ? 366 : 365;
    if (days < length) break;
    days -= length;
    ++year;
  }
  const unsigned monthDays[] = {31, IsLeap(year) ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned month = 0;
  while (days >= monthDays[month]) days -= monthDays[month++];
  char text[64];
  std::snprintf(text, sizeof text, "%04llu-%02u-%02u %02u:%02u:%02u", static_cast<unsigned long long>(year),
                month + 1, static_cast<unsigned>(days + 1), secondOfDay / 3600, secondOfDay / 60 % 60,
                secondOfDay % 60);
  return text;
}

std::string Formatted(CFileTimeFormatter* formatter, uint64_t ticks) {
  char text[kFileTimeTextMax];
  const size_t length = formatter->Format(Ticks(ticks), text);
  return std::string(text, length);
}

constexpr uint64_t kSecond = 10000000;
constexpr uint64_t kDay = 86400 * kSecond;
constexpr uint64_t kUnixEpoch = 116444736000000000ull;

TEST(ListFormatTimeTest, EdgesOfTheRangeAndOfTheCalendar) {
  const struct {
    uint64_t ticks;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "1601-01-01 00:00:00"},
      {kSecond - 1, "1601-01-01 00:00:00"},
      {kDay - 1, "1601-01-01 23:59:59"},
      {kUnixEpoch - kSecond, "1969-12-31 23:59:59"},
      {kUnixEpoch, "1970-01-01 00:00:00"},
      {kUnixEpoch + 1, "1970-01-01 00:00:00"},
      {94354848000000000ull, "1900-01-01 00:00:00"},
      {94354848000000000ull + 59 * kDay, "1900-03-01 00:00:00"},  // 1900 is not a leap year
      {125963423999999999ull, "2000-02-29 23:59:59"},
      {2650467743990000000ull, "9999-12-31 23:59:59"},
      {2650467744000000000ull, "10000-01-01 00:00:00"},
      {0xFFFFFFFFFFFFFFFFull, "60056-05-28 05:36:10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFileTime(Ticks(c.ticks)), c.text) << c.ticks;
    EXPECT_EQ(Reference(c.ticks), c.text) << c.ticks;
  }
}

// One formatter over a run of times: same day, next day, back to an earlier
// day, zero in between, and far jumps; each must equal a fresh calculation.
TEST(ListFormatTimeTest, RememberedDayNeverLeaksIntoAnotherDay) {
  CFileTimeFormatter formatter;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t ticks = kUnixEpoch;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    switch ((state >> 60) % 6) {
      case 0: ticks += (state >> 20) % kDay; break;       // often the same day
      case 1: ticks += kDay; break;                       // the next day, same time
      case 2: ticks -= ticks > kDay ? kDay : 0; break;    // the day before
      case 3: ticks = 0; break;                           // nothing known
      case 4: ticks = state; break;                       // anywhere in the range
      default: ticks = (state >> 1) % (3 * kUnixEpoch); break;  // 1601 to about 2200
    }
    ASSERT_EQ(Formatted(&formatter, ticks), Reference(ticks)) << ticks;
  }
}

}  // namespace
}  // namespace cli
}  // namespace restavo
