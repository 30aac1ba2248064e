/*
 * Turns a packed 32-bit blue-green-red-alpha strip into two padded 24-bit images, one for colour
 * and one a grey picture of alpha. It then blends such a pair over a solid face colour byte by
 * byte. Both functions walk the same Rgb24Stride row layout.
 */
#include "ui/alpha_blend.h"

namespace restavo {

void SplitAlpha(const uint8_t* bgra, int width, int height, uint8_t* colour, uint8_t* alpha) {
  const size_t stride = Rgb24Stride(width);
  for (int y = 0; y < height; ++y) {
    uint8_t* colourRow = colour + stride * static_cast<size_t>(y);
    uint8_t* alphaRow = alpha + stride * static_cast<size_t>(y);
    // The source has no row gaps, so bgra advances 4 bytes per pixel straight across rows, while
    // the destinations jump by the padded stride.
    for (int x = 0; x < width; ++x, bgra += 4) {
      colourRow[3 * x] = bgra[0];
      colourRow[3 * x + 1] = bgra[1];
      colourRow[3 * x + 2] = bgra[2];
      alphaRow[3 * x] = alphaRow[3 * x + 1] = alphaRow[3 * x + 2] = bgra[3];
    }
  }
}

void BlendOnFace(const uint8_t* colour, const uint8_t* alpha, int width, int height, uint32_t face, uint8_t* out) {
  // Stored order is blue, green, red; a COLORREF has red in its low byte.
  const uint8_t faceBgr[3] = {static_cast<uint8_t>(face >> 16), static_cast<uint8_t>(face >> 8),
                              static_cast<uint8_t>(face)};
  const size_t stride = Rgb24Stride(width);
  for (int y = 0; y < height; ++y) {
    const size_t row = stride * static_cast<size_t>(y);
    // Only the 3*width payload bytes are written, so padding bytes of out keep their old contents;
    // i % 3 picks the face's blue, green or red.
    for (size_t i = 0; i < static_cast<size_t>(width) * 3; ++i) {
      out[row + i] = BlendChannel(colour[row + i], alpha[row + i], faceBgr[i % 3]);
    }
  }
}

}  // namespace restavo
