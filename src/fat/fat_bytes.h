// Little-endian loads of on-disk FAT fields, bounds-checked against the
// buffer they come from (a field past the end reads as 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace restavo {

inline uint8_t FatLoad8(const uint8_t* data, size_t size, size_t offset) {
  return offset < size ? data[offset] : 0;
}

inline uint16_t FatLoad16(const uint8_t* data, size_t size, size_t offset) {
  if (offset > size || size - offset < 2) return 0;
  return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

inline uint32_t FatLoad32(const uint8_t* data, size_t size, size_t offset) {
  if (offset > size || size - offset < 4) return 0;
  return static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
         (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
}

}  // namespace restavo
