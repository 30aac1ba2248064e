#include "app/frame_geometry.h"

namespace restavo {

FrameGeometry ComputeFrameGeometry(int screenWidth, int screenHeight, const WINDOWPLACEMENT* stored) {
  FrameGeometry frame = {60, 60, 640, 400};
  if (screenWidth > 0 && screenHeight > 0) {
    if (screenWidth > 800) {
      frame.width = 2 * screenWidth / 3;
      frame.left = (screenWidth - frame.width) / 2;
    } else {
      frame.left = 30;
      frame.width = screenWidth - 60;
    }
    if (screenHeight > 600) {
      frame.height = 2 * screenHeight / 3;
      frame.top = (screenHeight - frame.height) / 2;
    } else {
      frame.top = 30;
      frame.height = screenHeight - 60;
    }
  }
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
  return storedWidth != 0 ? static_cast<int>(storedWidth) : frame.width / 3;
}

}  // namespace restavo
