// LZNT1, the compression of NTFS compressed attributes: one compression unit's
// stored bytes expanded into the unit's plain bytes.
//
// A unit's bytes are a sequence of chunks, each a 2-byte header (12-bit size
// less one, a 3-bit signature, a compressed flag) and its data, each giving at
// most 4 KiB of output. A zero header, or the end of the bytes, ends the unit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace restavo {
namespace ntfs {

constexpr size_t kLznt1ChunkBytes = 4096;

// Expands `in` (`inSize` bytes, the unit's data clusters) into `out`, which
// takes exactly `outSize` bytes: output the chunks do not give, a short chunk's
// tail and everything after the last chunk, is zeros. False when the bytes are
// not a sound chunk sequence (a bad signature, a chunk reaching past `in`, a
// back-reference before its chunk's start, more output than a chunk or `out`
// holds); `out` then holds no meaningful bytes. Never reads or writes outside
// the two buffers.
bool DecompressLznt1(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

}  // namespace ntfs
}  // namespace restavo
