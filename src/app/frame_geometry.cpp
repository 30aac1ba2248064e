/*
 * Computes where the main frame opens. Each dimension is placed from the screen size, and the
 * whole result is replaced by a stored normal position when the placement's length field is 44.
 * The splitter width comes from a stored value or from a third of the frame width.
 */
#include "app/frame_geometry.h"

namespace restavo {

namespace {

// One dimension: two thirds of a screen above `threshold`, centred; a smaller
// screen keeps a 30-pixel margin.
void PlaceAlong(int screen, int threshold, int* start, int* length) {
  // Example: a width of 1920 gives a length of 1280 starting at 320. A width of exactly 800 is not
  // above the threshold, so it gets a start of 30 and a length of 740.
  if (screen > threshold) {
    *length = 2 * screen / 3;
    *start = (screen - *length) / 2;
  } else {
    *start = 30;
    *length = screen - 60;
  }
}

}  // namespace

FrameGeometry ComputeFrameGeometry(int screenWidth, int screenHeight, const WINDOWPLACEMENT* stored) {
  FrameGeometry frame = {60, 60, 640, 400};
  if (screenWidth > 0 && screenHeight > 0) {
    PlaceAlong(screenWidth, 800, &frame.left, &frame.width);
    PlaceAlong(screenHeight, 600, &frame.top, &frame.height);
  }
  // 44 is sizeof(WINDOWPLACEMENT). The stored rectangle is used as is, without comparing it to the
  // screen.
  if (stored != nullptr && stored->length == 44) {
    const RECT& normal = stored->rcNormalPosition;
    frame.left = normal.left;
    frame.top = normal.top;
    frame.width = normal.right - normal.left;
    frame.height = normal.bottom - normal.top;
  }
  return frame;
}

int DefaultSplitterWidth(unsigned storedWidth, const FrameGeometry& frame) {
  // Example: with no stored width, a frame width of 1280 gives 426.
  return storedWidth != 0 ? static_cast<int>(storedWidth) : frame.width / 3;
}

}  // namespace restavo
