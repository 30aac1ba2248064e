// Little-endian loads of on-disk exFAT fields, bounds-checked like the FAT
// engine's (a field past the end reads as 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fat/fat_bytes.h"

namespace restavo {

inline uint64_t ExfatLoad64(const uint8_t* data, size_t size, size_t offset) {
  if (offset > size || size - offset < 8) return 0;
  return static_cast<uint64_t>(FatLoad32(data, size, offset)) |
         (static_cast<uint64_t>(FatLoad32(data, size, offset + 4)) << 32);
}

}  // namespace restavo
