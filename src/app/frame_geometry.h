// Where the main frame opens: a default from the screen size, replaced by a
// stored placement when there is a valid one; and the splitter's default
// left-column width derived from it.
#pragma once

#include <windows.h>

namespace restavo {

struct FrameGeometry {
  int left;
  int top;
  int width;
  int height;
};

// Above 800 × 600 the frame takes two thirds of each dimension, centred;
// smaller screens leave a 30-pixel margin. A screen that cannot be measured
// (zero size) gets 640 × 400 at (60, 60). A placement counts only when its
// length field says 44 bytes.
FrameGeometry ComputeFrameGeometry(int screenWidth, int screenHeight, const WINDOWPLACEMENT* stored);

// The stored splitter width, or a third of the frame's width when none is stored.
int DefaultSplitterWidth(unsigned storedWidth, const FrameGeometry& frame);

}  // namespace restavo
