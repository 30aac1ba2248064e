// FAT date and time stamps (local time) as UTC FILETIMEs.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

namespace restavo {

// `tenths` counts 10 ms units (0 to 199); 100 or more adds a second unless the
// second is already 59. An impossible date or time gives the current time.
FILETIME FatTimeToFileTime(uint16_t date, uint16_t time, uint8_t tenths);
// The same, telling whether the stamp was possible (false: *utc is the current time).
bool ConvertFatTime(uint16_t date, uint16_t time, uint8_t tenths, FILETIME* utc);

}  // namespace restavo
