// exFAT time stamps as UTC FILETIMEs.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

namespace restavo {

// `packed` is the stored date and time (2-second resolution), `tenMs` adds
// 10 ms units (0..199) and `utcOffset` is the offset byte: with its valid bit
// set the stamp is local time at that offset (15-minute steps), so UTC follows
// from it alone; without it the stamp is local time of the running system.
// False for an impossible stamp, *utc then being the current time.
bool ConvertExfatTime(uint32_t packed, uint8_t tenMs, uint8_t utcOffset, FILETIME* utc);

}  // namespace restavo
