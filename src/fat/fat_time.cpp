/*
 * Unpacks the FAT date and time bit fields into a local date-time, then converts it to UTC,
 * falling back to the current time when the conversion fails.
 */
#include "fat/fat_time.h"

#include "platform/local_time.h"

namespace restavo {

bool ConvertFatTime(uint16_t date, uint16_t time, uint8_t tenths, FILETIME* utc) {
  platform::LocalDateTime local{};
  local.day = date & 0x1F;
  local.month = (date >> 5) & 0x0F;
  local.year = (date >> 9) + 1980;
  local.hour = time >> 11;
  local.minute = (time >> 5) & 0x3F;
  local.second = (time & 0x1F) * 2;
  local.milliseconds = 0;
  // Example: second field 29 gives 58 seconds, and tenths 150 then make it 59.
  if (local.second < 59 && tenths >= 100) ++local.second;
  if (platform::LocalTimeToUtcFileTime(local, utc)) return true;
  *utc = platform::CurrentUtcFileTime();
  return false;
}

FILETIME FatTimeToFileTime(uint16_t date, uint16_t time, uint8_t tenths) {
  FILETIME utc;
  ConvertFatTime(date, time, tenths, &utc);
  return utc;
}

}  // namespace restavo
