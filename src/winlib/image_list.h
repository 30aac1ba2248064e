// CImageList: an owned common-controls image list. The list goes with the
// object unless it was handed on with Detach (a list view without
// LVS_SHAREIMAGELISTS destroys the lists it was given).
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace restavo {

class CImageList {
 public:
  CImageList() = default;
  ~CImageList() { Destroy(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }

  // Takes `list` over; the one held before is destroyed.
  void Attach(HIMAGELIST list) {
    Destroy();
    m_hImageList = list;
  }
  HIMAGELIST Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
  }
  bool Destroy() {
    if (m_hImageList == nullptr) return false;
    const bool destroyed = ::ImageList_Destroy(m_hImageList) != FALSE;
    m_hImageList = nullptr;
    return destroyed;
  }

  // `flags` carries the colour depth (ILC_COLOR16, ILC_COLOR32, ...) and ILC_MASK.
  bool Create(int cx, int cy, UINT flags, int initial, int grow) {
    Attach(::ImageList_Create(cx, cy, flags, initial, grow));
    return m_hImageList != nullptr;
  }

  // Images of width `cx` cut from bitmap resource `bitmapId` of `instance`;
  // pixels of `transparent` become the mask. `colourFlags` is ILC_COLOR16 for
  // palette-era bitmaps or ILC_COLOR32 for ones with an alpha channel.
  bool CreateFromBitmap(HINSTANCE instance, UINT bitmapId, int cx, int grow, COLORREF transparent,
                        UINT colourFlags = ILC_COLOR16);

  int Add(HBITMAP bitmap, HBITMAP mask) { return ::ImageList_Add(m_hImageList, bitmap, mask); }
  int Add(HBITMAP bitmap, COLORREF transparent) { return ::ImageList_AddMasked(m_hImageList, bitmap, transparent); }
  int Add(HICON icon) { return ::ImageList_AddIcon(m_hImageList, icon); }
  bool Replace(int index, HBITMAP bitmap, HBITMAP mask) {
    return ::ImageList_Replace(m_hImageList, index, bitmap, mask) != FALSE;
  }
  bool Remove(int index) { return ::ImageList_Remove(m_hImageList, index) != FALSE; }

  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  bool GetIconSize(int& cx, int& cy) const { return ::ImageList_GetIconSize(m_hImageList, &cx, &cy) != FALSE; }
  COLORREF SetBkColor(COLORREF colour) { return ::ImageList_SetBkColor(m_hImageList, colour); }
  bool SetOverlayImage(int image, int overlay) {
    return ::ImageList_SetOverlayImage(m_hImageList, image, overlay) != FALSE;
  }
  bool Draw(int index, HDC dc, int x, int y, UINT style) const {
    return ::ImageList_Draw(m_hImageList, index, dc, x, y, style) != FALSE;
  }

 private:
  HIMAGELIST m_hImageList = nullptr;
};

}  // namespace restavo
