#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "fat/fat_time.h"
#include "platform/local_time.h"

namespace restavo {
namespace {

uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// "YYYY-MM-DD HH:MM:SS" of a UTC FILETIME.
[[maybe_unused]] std::string Utc(const FILETIME& t) {
  const int64_t seconds = static_cast<int64_t>(Ticks(t) / 10000000) - 11644473600LL;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Civil date from days since 1970-01-01.
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[96];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return text;
}

uint16_t Date(int year, int month, int day) { return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day); }
uint16_t Time(int hour, int minute, int storedSeconds) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | storedSeconds);
}

struct TimeCase {
  const char* what;
  uint16_t date;
  uint16_t time;
  uint8_t tenths;
  const char* utc;  // null: impossible, the time of the call
  bool dayChecked = false;  // Wine's SystemTimeToFileTime does not check the day against the month
};

const TimeCase kCases[] = {
    {"plain", Date(2025, 1, 1), Time(12, 0, 0), 0, "2025-01-01 12:00:00"},
    {"tenths of 150 on 58 s", Date(2004, 2, 14), Time(23, 59, 29), 150, "2004-02-14 23:59:59"},
    {"tenths of 99 add nothing", Date(2004, 2, 14), Time(23, 59, 29), 99, "2004-02-14 23:59:58"},
    {"leap day", Date(2024, 2, 29), Time(0, 0, 1), 0, "2024-02-29 00:00:02"},
    {"last FAT year", Date(2107, 12, 31), Time(23, 59, 29), 0, "2107-12-31 23:59:58"},
    {"stored second 30 is 60 s", Date(2025, 1, 1), Time(12, 0, 30), 0, nullptr},
    {"date 0 has month 0", 0, 0, 0, nullptr},
    {"29 February of a common year", Date(2023, 2, 29), Time(1, 0, 0), 0, nullptr, true},
    {"hour 24", Date(2025, 1, 1), Time(24, 0, 0), 0, nullptr},
    {"minute 60", Date(2025, 1, 1), Time(1, 60, 0), 0, nullptr},
    {"month 13", Date(2025, 13, 1), Time(1, 0, 0), 0, nullptr},
};

#ifndef _WIN32
// Seconds east of UTC of the current zone at this moment.
long NowOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts.tm_gmtoff;
}

// The C library's zone decides natively; these run under fixed zones.
class CZone {
 public:
  explicit CZone(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~CZone() {
    if (m_had) setenv("TZ", m_old.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

TEST(FatTimeTest, LocalStampsBecomeUtcOrTheTimeOfTheCall) {
  CZone zone("UTC");
  for (const TimeCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = Ticks(platform::CurrentUtcFileTime());
    const FILETIME got = FatTimeToFileTime(c.date, c.time, c.tenths);
    const uint64_t after = Ticks(platform::CurrentUtcFileTime());
    if (c.utc != nullptr) {
      EXPECT_EQ(Utc(got), c.utc);
    } else {
      EXPECT_GE(Ticks(got), before);
      EXPECT_LE(Ticks(got), after);
    }
  }
}

// The zone's offset in force at the time of the call is taken off, whatever
// the stamp's own date: a summer stamp read in winter moves by the
// daylight-saving hour, as on Windows. The zones with daylight saving lie in
// both hemispheres, so whatever the season one of the stamps is off its own
// date's offset.
TEST(FatTimeTest, ZoneOffsetInForceNowIsTakenOff) {
  struct Stamp {
    int year, month, day, hour;
  };
  const Stamp stamps[] = {{2025, 1, 15, 12}, {2025, 7, 1, 12}, {1980, 1, 1, 0}, {2107, 12, 31, 23}};
  for (const char* name : {"XXX-1", "EST5EDT,M3.2.0,M11.1.0", "AEST-10AEDT,M10.1.0,M4.1.0/3"}) {
    SCOPED_TRACE(name);
    CZone zone(name);
    for (const Stamp& s : stamps) {
      SCOPED_TRACE(s.month);
      std::tm calendar{};
      calendar.tm_year = s.year - 1900;
      calendar.tm_mon = s.month - 1;
      calendar.tm_mday = s.day;
      calendar.tm_hour = s.hour;
      const int64_t asIfUtc = static_cast<int64_t>(timegm(&calendar));
      // Read the offset on both sides of the call: a change of offset in between
      // (the clock passing a transition) is tried again.
      for (int attempt = 0;; ++attempt) {
        const long offset = NowOffset();
        const FILETIME got = FatTimeToFileTime(Date(s.year, s.month, s.day), Time(s.hour, 0, 0), 0);
        if (NowOffset() != offset && attempt == 0) continue;
        EXPECT_EQ(Ticks(got), static_cast<uint64_t>((asIfUtc - offset) * 10000000 + 116444736000000000LL));
        break;
      }
    }
  }
  {
    CZone zone("XXX-1");
    EXPECT_EQ(Utc(FatTimeToFileTime(Date(2025, 7, 1), Time(12, 0, 0), 0)), "2025-07-01 11:00:00");
  }
}

// The whole range SYSTEMTIME allows is converted, to the tick.
TEST(FatTimeTest, EveryYearFrom1601To30827Converts) {
  CZone zone("UTC");
  struct Case {
    platform::LocalDateTime local;
    uint64_t ticks;
  };
  const Case cases[] = {
      {{1601, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 2, 29, 23, 59, 59, 999}, 125963423999990000ULL},
      {{30827, 12, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local.year);
    FILETIME got{};
    ASSERT_TRUE(platform::LocalTimeToUtcFileTime(c.local, &got));
    EXPECT_EQ(Ticks(got), c.ticks);
  }
  // East of UTC, the first hour of 1601 falls before what a FILETIME holds.
  CZone east("XXX-1");
  FILETIME early{};
  EXPECT_FALSE(platform::LocalTimeToUtcFileTime({1601, 1, 1, 0, 0, 0, 0}, &early));
}

// The CLI settles the zone at start: a zone the user set must stay the one used.
TEST(FatTimeTest, SettlingKeepsASetZone) {
  CZone zone("XXX-1");
  platform::SettleLocalTimeZone();
  EXPECT_STREQ(std::getenv("TZ"), "XXX-1");
  EXPECT_EQ(Utc(FatTimeToFileTime(Date(2025, 7, 1), Time(12, 0, 0), 0)), "2025-07-01 11:00:00");
}
#else
TEST(FatTimeTest, ImpossibleStampsGiveTheTimeOfTheCall) {
  for (const TimeCase& c : kCases) {
    if (c.utc != nullptr || c.dayChecked) continue;
    SCOPED_TRACE(c.what);
    const uint64_t before = Ticks(platform::CurrentUtcFileTime());
    const FILETIME got = FatTimeToFileTime(c.date, c.time, c.tenths);
    EXPECT_GE(Ticks(got), before);
    EXPECT_LE(Ticks(got), Ticks(platform::CurrentUtcFileTime()));
  }
}

TEST(FatTimeTest, TenthsAddASecondBelow59) {
  const FILETIME base = FatTimeToFileTime(Date(2004, 2, 14), Time(23, 59, 29), 0);
  const FILETIME more = FatTimeToFileTime(Date(2004, 2, 14), Time(23, 59, 29), 150);
  EXPECT_EQ(Ticks(more) - Ticks(base), 10000000u);
}
#endif

}  // namespace
}  // namespace restavo
