/*
 * Keeps one sort-arrow bitmap across calls. It is loaded once; then each Prepare fills it with the
 * button-face colour and draws over it, through an image list, a copy freshly loaded from the
 * resource with kArrowTransparent as its mask colour.
 */
#include "ui/sort_arrow.h"

#include "winlib/image_list.h"

namespace restavo {

namespace {

constexpr COLORREF kArrowTransparent = RGB(192, 192, 192);

}  // namespace

void CSortArrow::Clear() {
  if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
}

bool CSortArrow::Prepare(HINSTANCE instance, int bitmapId, HWND window) {
  if (bitmapId == -1) return false;
  if (m_bitmap == nullptr) {
    m_bitmap = ::LoadBitmapA(instance, MAKEINTRESOURCEA(bitmapId));
    if (m_bitmap == nullptr) return false;
  }
  BITMAP info = {};
  if (::GetObjectA(m_bitmap, sizeof(info), &info) != sizeof(info)) return false;

  // The transparent picture comes from the resource, not from m_bitmap, which
  // already carries the old button face after the first run.
  CImageList arrow;
  // Makes one image exactly as wide as the bitmap, so the whole picture is image 0.
  if (!arrow.CreateFromBitmap(instance, static_cast<UINT>(bitmapId), info.bmWidth, 1, kArrowTransparent)) {
    return false;
  }

  HDC windowDc = ::GetDC(window);
  HDC memoryDc = ::CreateCompatibleDC(windowDc);
  bool painted = false;
  if (memoryDc != nullptr) {
    // The bitmap is selected only while it is drawn into, and the previous object is put back
    // before the memory context is deleted.
    HGDIOBJ previous = ::SelectObject(memoryDc, m_bitmap);
    const RECT whole = {0, 0, info.bmWidth, info.bmHeight};
    ::FillRect(memoryDc, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
    painted = arrow.Draw(0, memoryDc, 0, 0, ILD_TRANSPARENT);
    ::SelectObject(memoryDc, previous);
    ::DeleteDC(memoryDc);
  }
  if (windowDc != nullptr) ::ReleaseDC(window, windowDc);
  // False when no memory context could be made or the draw failed; the loaded bitmap is kept
  // either way.
  return painted;
}

}  // namespace restavo
