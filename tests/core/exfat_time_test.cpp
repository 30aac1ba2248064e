// exFAT time stamps: the UTC offset when its valid bit is set, the 10 ms
// increments, local time without an offset, impossible stamps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exfat/exfat_time.h"

namespace restavo {
namespace {

uint32_t Pack(int year, int month, int day, int hour, int minute, int second) {
  return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
         (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
         (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Offset byte: valid bit and a signed count of 15-minute steps.
uint8_t Offset(int minutes) { return static_cast<uint8_t>(0x80 | ((minutes / 15) & 0x7F)); }

// Natively the C library's zone decides what local time is; these tests
// run under a zone of their own. On Windows the system's zone decides.
class CScopedZone {
 public:
  explicit CScopedZone(const char* zone) {
#ifndef _WIN32
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
#else
    (void)zone;
#endif
  }
  ~CScopedZone() {
#ifndef _WIN32
    if (m_had) setenv("TZ", m_old.c_str(), 1); else unsetenv("TZ");
#endif
  }
  CScopedZone(const CScopedZone&) = delete;
  CScopedZone& operator=(const CScopedZone&) = delete;

 private:
  bool m_had = false;
  std::string m_old;
};

TEST(ExfatTimeTest, ValidOffsetsGiveUtcWhateverTheLocalZone) {
  CScopedZone zone("XXX-3");  // ignored when the stamp carries its offset
  struct Case {
    uint32_t packed;
    uint8_t tenMs;
    uint8_t offset;
    uint64_t expected;
  } cases[] = {
      // 2020-01-02 03:04:06 at +08:00 is 2020-01-01 19:04:06 UTC.
      {Pack(2020, 1, 2, 3, 4, 6), 0, Offset(8 * 60), 132223790460000000ull},
      // 2020-01-02 03:04:06 at -05:00 is 08:04:06 UTC; 150 x 10 ms add 1.5 s.
      {Pack(2020, 1, 2, 3, 4, 6), 150, Offset(-5 * 60), 132224258460000000ull + 15000000ull},
      // A leap day at UTC.
      {Pack(2024, 2, 29, 23, 59, 58), 0, Offset(0), 133537247980000000ull},
  };
  for (const Case& c : cases) {
    FILETIME utc{};
    EXPECT_TRUE(ConvertExfatTime(c.packed, c.tenMs, c.offset, &utc));
    EXPECT_EQ(Ticks(utc), c.expected);
  }
}

#ifndef _WIN32
TEST(ExfatTimeTest, WithoutAValidOffsetTheStampIsLocal) {
  CScopedZone zone("XXX-8");  // eight hours east of UTC
  FILETIME utc{};
  EXPECT_TRUE(ConvertExfatTime(Pack(2020, 1, 2, 3, 4, 6), 0, 0x20, &utc));  // offset bits without the valid bit
  EXPECT_EQ(Ticks(utc), 132223790460000000ull);
}
#endif

TEST(ExfatTimeTest, ImpossibleStampsFail) {
  FILETIME utc{};
  EXPECT_FALSE(ConvertExfatTime(Pack(2021, 2, 29, 0, 0, 0), 0, Offset(0), &utc));
  EXPECT_FALSE(ConvertExfatTime(Pack(2021, 13, 1, 0, 0, 0), 0, Offset(0), &utc));
  EXPECT_FALSE(ConvertExfatTime(Pack(2021, 1, 1, 24, 0, 0), 0, Offset(0), &utc));
  EXPECT_FALSE(ConvertExfatTime(0, 0, 0, &utc));
  EXPECT_NE(Ticks(utc), 0u);  // the time of the call
}

}  // namespace
}  // namespace restavo
