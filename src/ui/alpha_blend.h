// Pixel arithmetic of the true-colour toolbar's images where image lists
// cannot use an alpha channel: a 32-bit strip (blue, green, red, alpha) is
// split into a 24-bit colour part and a 24-bit grey picture of its alpha, and
// the two are blended onto a solid background colour.
//
// Rows are laid out as in a device-independent bitmap: 24-bit rows padded to
// whole 32-bit words; the row order is whatever the caller's bitmaps use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace restavo {

// Bytes of one 24-bit row `width` pixels wide.
constexpr size_t Rgb24Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3); }

// One channel of `colour` over `face` with opacity `alpha` (0..255); the
// remainder of the division is dropped toward the face colour.
constexpr uint8_t BlendChannel(uint8_t colour, uint8_t alpha, uint8_t face) {
  return static_cast<uint8_t>(face + (static_cast<int>(colour) - face) * alpha / 255);
}

// `bgra` holds width x height pixels without gaps; `colour` and `alpha`
// receive 24-bit rows (Rgb24Stride), the alpha byte three times per pixel.
void SplitAlpha(const uint8_t* bgra, int width, int height, uint8_t* colour, uint8_t* alpha);

// `out` = `colour` over the solid colour `face` (a COLORREF: red in the low
// byte) through `alpha`; all three are 24-bit rows of the same size.
void BlendOnFace(const uint8_t* colour, const uint8_t* alpha, int width, int height, uint32_t face, uint8_t* out);

}  // namespace restavo
