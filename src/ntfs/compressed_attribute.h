// The fields of a non-resident attribute header that reading a compressed
// stream needs beyond those of ntfs_layout.h.
#pragma once

#include <cstdint>

#include "ntfs/ntfs_layout.h"

namespace restavo {
namespace ntfs {

// A unit of 2^8 clusters of 64 KiB is already 16 MiB; NTFS itself only ever
// writes 2^4. Larger claims are damage, not units to allocate.
constexpr uint32_t kMaxCompressionUnitShift = 8;
constexpr uint32_t kMaxCompressionUnitBytes = 1u << 24;

// Clusters per compression unit as a power of two; 0 when not compressed.
inline uint32_t CompressionUnitShift(const uint8_t* a) { return a[0x22]; }
inline uint64_t NonResidentAllocatedSize(const uint8_t* a) { return LoadU64(a + 0x28); }
inline uint64_t NonResidentInitializedSize(const uint8_t* a) { return LoadU64(a + 0x38); }

// Whether `a` (a first extent, or null) describes a stream stored in
// compression units: the compressed flag and a unit size.
inline bool IsUnitCompressed(const uint8_t* a) {
  return a != nullptr && AttrIsNonResident(a) && AttrIsCompressed(a) && CompressionUnitShift(a) != 0;
}

}  // namespace ntfs
}  // namespace restavo
