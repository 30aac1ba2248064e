// What a catalogued exFAT file hands its recovery through the catalogue's
// 64-bit reference: the recovery runs on a volume object of its own, so
// everything it needs beyond the size (the data length) travels here.
//   low 32 bits: first cluster
//   bit 31 of the high word: NoFatChain (the data lies contiguous)
//   bits 0..30 of the high word: how far the valid data length falls short
//     of the data length (bytes read as zeros at the end); in bytes below
//     1 GiB, above that (bit 30 set) in 1 MiB units, rounded down, so that a
//     rare huge preallocation keeps at most a MiB of stale bytes, never
//     loses valid ones.
#pragma once

#include <cstdint>

namespace restavo {

constexpr uint32_t kExfatRefNoFatChain = 0x80000000u;
constexpr uint32_t kExfatRefTailInMiB = 0x40000000u;
constexpr uint32_t kExfatRefTailMask = 0x3FFFFFFFu;

inline uint32_t ExfatReferenceHigh(bool noFatChain, uint64_t validDataLength, uint64_t dataLength) {
  const uint64_t tail = validDataLength < dataLength ? dataLength - validDataLength : 0;
  uint32_t high = noFatChain ? kExfatRefNoFatChain : 0;
  if (tail <= kExfatRefTailMask) return high | static_cast<uint32_t>(tail);
  const uint64_t mib = tail >> 20;
  return high | kExfatRefTailInMiB | static_cast<uint32_t>(mib > kExfatRefTailMask ? kExfatRefTailMask : mib);
}

inline bool ExfatReferenceNoFatChain(uint32_t high) { return (high & kExfatRefNoFatChain) != 0; }

inline uint64_t ExfatReferenceTail(uint32_t high) {
  const uint64_t value = high & kExfatRefTailMask;
  return (high & kExfatRefTailInMiB) != 0 ? value << 20 : value;
}

}  // namespace restavo
