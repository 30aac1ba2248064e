// One sort-direction arrow for the list's header: a bitmap resource whose
// RGB(192,192,192) pixels are transparent, redrawn onto the button-face
// colour so that it sits on the header like part of it.
#pragma once

#include <windows.h>

namespace restavo {

class CSortArrow {
 public:
  CSortArrow() = default;
  ~CSortArrow() { Clear(); }
  CSortArrow(const CSortArrow&) = delete;
  CSortArrow& operator=(const CSortArrow&) = delete;

  // Loads resource `bitmapId` of `instance` on first use (-1 is no arrow and
  // fails), then paints it over COLOR_BTNFACE in a device context compatible
  // with `window`'s. Run again when the system colours change: the picture
  // is taken from the resource each time, the bitmap object is kept.
  bool Prepare(HINSTANCE instance, int bitmapId, HWND window);

  HBITMAP Handle() const { return m_bitmap; }
  void Clear();

 private:
  HBITMAP m_bitmap = nullptr;
};

}  // namespace restavo
