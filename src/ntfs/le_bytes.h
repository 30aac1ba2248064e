// Little-endian loads from on-disk bytes. Every caller has checked that the
// bytes lie inside its buffer; these only assemble the value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace restavo {
namespace ntfs {

inline uint16_t LoadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t LoadU64(const uint8_t* p) {
  return static_cast<uint64_t>(LoadU32(p)) | (static_cast<uint64_t>(LoadU32(p + 4)) << 32);
}

inline void StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// A read-only view of a byte range with checked loads: a field that does not
// fit reads as 0.
class CByteView {
 public:
  CByteView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool Fits(size_t offset, size_t width) const { return offset <= m_size && width <= m_size - offset; }
  uint8_t U8(size_t offset) const { return Fits(offset, 1) ? m_data[offset] : 0; }
  uint16_t U16(size_t offset) const { return Fits(offset, 2) ? LoadU16(m_data + offset) : 0; }
  uint32_t U32(size_t offset) const { return Fits(offset, 4) ? LoadU32(m_data + offset) : 0; }
  uint64_t U64(size_t offset) const { return Fits(offset, 8) ? LoadU64(m_data + offset) : 0; }
  const uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace ntfs
}  // namespace restavo
