#include "ntfs/lznt1.h"

#include <algorithm>
#include <cstring>

#include "ntfs/le_bytes.h"

namespace restavo {
namespace ntfs {

namespace {

constexpr uint16_t kHeaderSizeMask = 0x0FFF;
constexpr uint16_t kHeaderSignatureMask = 0x7000;
constexpr uint16_t kHeaderSignature = 0x3000;
constexpr uint16_t kHeaderCompressed = 0x8000;
constexpr size_t kMinMatch = 3;

// Most back-references are a few bytes long: a call to memcpy would cost more
// than the copy.
constexpr size_t kLongMatch = 32;

// Copies a back-reference that may overlap its own output (a run of a repeated
// pattern), byte by byte where it does.
inline void CopyMatch(uint8_t* to, size_t displacement, size_t length) {
  const uint8_t* from = to - displacement;
  if (length >= kLongMatch && displacement >= length) {
    std::memcpy(to, from, length);
    return;
  }
  for (size_t i = 0; i < length; ++i) to[i] = from[i];
}

// One compressed chunk's data into `out` (`capacity` bytes, at most one
// chunk's worth); *produced receives the bytes written.
bool ExpandChunk(const uint8_t* in, size_t inSize, uint8_t* out, size_t capacity, size_t* produced) {
  const uint8_t* const end = in + inSize;
  size_t pos = 0;
  // A back-reference token splits into displacement and length bits by the
  // output position: 4 displacement bits up to 16 bytes in, one more each
  // time the position doubles. `lengthBits` holds for positions up to `limit`.
  unsigned lengthBits = 12;
  size_t limit = 16;
  while (in < end) {
    unsigned tags = *in++;
    for (int token = 0; token < 8 && in < end; ++token, tags >>= 1) {
      if ((tags & 1) == 0) {
        if (pos >= capacity) return false;
        out[pos++] = *in++;
        continue;
      }
      if (end - in < 2) return false;
      const unsigned value = LoadU16(in);
      in += 2;
      while (pos > limit) {
        --lengthBits;
        limit <<= 1;
      }
      const size_t displacement = (value >> lengthBits) + 1;
      const size_t length = (value & ((1u << lengthBits) - 1)) + kMinMatch;
      if (displacement > pos || length > capacity - pos) return false;
      CopyMatch(out + pos, displacement, length);
      pos += length;
    }
  }
  *produced = pos;
  return true;
}

}  // namespace

bool DecompressLznt1(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  size_t inAt = 0;
  size_t outAt = 0;
  while (outAt < outSize && inSize - inAt >= 2) {
    const uint16_t header = LoadU16(in + inAt);
    if (header == 0) break;
    if ((header & kHeaderSignatureMask) != kHeaderSignature) return false;
    const size_t chunkBytes = static_cast<size_t>(header & kHeaderSizeMask) + 1;
    inAt += 2;
    if (chunkBytes > inSize - inAt) return false;
    const size_t capacity = std::min(kLznt1ChunkBytes, outSize - outAt);
    size_t produced = 0;
    if ((header & kHeaderCompressed) != 0) {
      if (!ExpandChunk(in + inAt, chunkBytes, out + outAt, capacity, &produced)) return false;
    } else {
      if (chunkBytes > capacity) return false;
      std::memcpy(out + outAt, in + inAt, chunkBytes);
      produced = chunkBytes;
    }
    // Every chunk but the last stands for a full 4 KiB of output.
    std::memset(out + outAt + produced, 0, capacity - produced);
    inAt += chunkBytes;
    outAt += capacity;
  }
  std::memset(out + outAt, 0, outSize - outAt);
  return true;
}

}  // namespace ntfs
}  // namespace restavo
