/*
 * Turns an exFAT time stamp (packed date and time, a 10 ms byte and an offset byte) into a UTC
 * FILETIME. The packed fields are first unpacked into a local date and time, then checked for
 * being a possible date. With the offset byte's valid bit set, UTC is computed here: days since
 * 1601 come from a civil-date formula, and the stored offset is subtracted. Otherwise the platform
 * converts the stamp as local time of the running system. If neither works, the current time is
 * stored and false returned.
 */
#include "exfat/exfat_time.h"

#include "platform/local_time.h"

namespace restavo {

namespace {

constexpr uint8_t kOffsetValid = 0x80;
// FILETIME counts 100 ns ticks, so a millisecond is 10000 of them.
constexpr int64_t kTicksPerMillisecond = 10000;
// 60 * 1000 * 10000 = 600,000,000 ticks per minute.
constexpr int64_t kTicksPerMinute = 60 * 1000 * kTicksPerMillisecond;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counts years from March, so a leap day falls at the end of the year and January and February
  // belong to the year before. Example: 2000-03-01 gives era 5, yearOfEra 0, dayOfYear 0, and 5 *
  // 146097 - 719468 = 11017 days after 1970-01-01.
  year -= month <= 2;
  // Rounds toward negative infinity for negative years, so each era is a whole 400-year cycle of
  // 146097 days.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Month index from March (0..11) mapped to that month's first day. Example: March gives (0 + 2)
  // / 5 = 0, April gives (153 + 2) / 5 = 31.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12 to index kDays; the check before this call in ConvertExfatTime tests the
  // month first.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The offset byte's low seven bits, a signed count of 15-minute steps.
int OffsetMinutes(uint8_t utcOffset) {
  int steps = utcOffset & 0x7F;
  // Sign-extends the seven bits. Example: 0x7C gives 124, then -4, so -60 minutes.
  if (steps >= 64) steps -= 128;
  return steps * 15;
}

}  // namespace

bool ConvertExfatTime(uint32_t packed, uint8_t tenMs, uint8_t utcOffset, FILETIME* utc) {
  platform::LocalDateTime local{};
  // The field holds seconds halved, 0..29 for 0..58; 30 and 31 give 60 and 62, which the check
  // below rejects.
  local.second = static_cast<int>(packed & 0x1F) * 2;
  local.minute = static_cast<int>((packed >> 5) & 0x3F);
  local.hour = static_cast<int>((packed >> 11) & 0x1F);
  local.day = static_cast<int>((packed >> 16) & 0x1F);
  local.month = static_cast<int>((packed >> 21) & 0x0F);
  local.year = static_cast<int>(packed >> 25) + 1980;
  // A byte above 199 adds nothing. Example: 150 gives 1500 ms, so one more second and 500 ms.
  const int extraMs = tenMs <= 199 ? tenMs * 10 : 0;
  local.second += extraMs / 1000;
  local.milliseconds = extraMs % 1000;

  // Hour and day fields reach 31 and minutes 63, so all fields are range-checked before any
  // conversion.
  const bool possible = local.month >= 1 && local.month <= 12 && local.day >= 1 &&
                        local.day <= DaysInMonth(local.year, local.month) && local.hour < 24 &&
                        local.minute < 60 && local.second < 60;
  if (possible && (utcOffset & kOffsetValid) != 0) {
    constexpr int64_t kDaysFrom1601To1970 = 134774;
    const int64_t days = DaysFromCivil(local.year, local.month, local.day) + kDaysFrom1601To1970;
    // Subtracting the offset turns local into UTC. Example: 10:00 at +60 minutes gives 09:00.
    const int64_t minutes = days * 1440 + local.hour * 60 + local.minute - OffsetMinutes(utcOffset);
    const int64_t ticks = minutes * kTicksPerMinute +
                          (static_cast<int64_t>(local.second) * 1000 + local.milliseconds) * kTicksPerMillisecond;
    // The 64-bit tick count is split into the FILETIME's two 32-bit halves.
    utc->dwLowDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks));
    utc->dwHighDateTime = static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32);
    return true;
  }
  // Without a valid offset the stamp is read as local time of the running system.
  if (possible && platform::LocalTimeToUtcFileTime(local, utc)) return true;
  *utc = platform::CurrentUtcFileTime();
  return false;
}

}  // namespace restavo
