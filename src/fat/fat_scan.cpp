/*
 * Gives CFatVolume's scan hooks fixed results: Scan returns 0, CheckEntry accepts every entry, and
 * AppendNamePiece leaves the accumulator unchanged.
 */
#include "fat/fat_volume.h"

namespace restavo {

uint32_t CFatVolume::Scan(const StopFlag*, CMessageTarget*, CFolderMap*, CTreeControl*, const CurrentItem*,
                          CCriticalSection*, CMessageTarget*) {
  return 0;
}

bool CFatVolume::CheckEntry(const uint8_t*) const { return true; }
void CFatVolume::AppendNamePiece(CFatNameAccumulator*, const uint16_t*, int) {}

}  // namespace restavo
