#include "winlib/image_list.h"

namespace restavo {

bool CImageList::CreateFromBitmap(HINSTANCE instance, UINT bitmapId, int cx, int grow, COLORREF transparent,
                                  UINT colourFlags) {
  Destroy();
  // A DIB section keeps the resource's own depth (and its alpha channel),
  // where a device bitmap would be reduced to the screen's format.
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageA(instance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return false;
  BITMAP info = {};
  bool made = false;
  if (::GetObjectA(bitmap, sizeof(info), &info) == sizeof(info) && cx > 0 && info.bmWidth >= cx) {
    const int count = info.bmWidth / cx;
    made = Create(cx, info.bmHeight, colourFlags | ILC_MASK, count, grow) && Add(bitmap, transparent) >= 0;
    if (!made) Destroy();
  }
  ::DeleteObject(bitmap);
  return made;
}

}  // namespace restavo
