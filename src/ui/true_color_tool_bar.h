// CTrueColorToolBar: a toolbar whose normal and hot button images come from
// 32-bit bitmaps with an alpha channel. Where the image lists take the alpha
// channel (common controls 6, found out by asking an image list), the
// bitmaps go to them as they are; elsewhere the images are blended once onto
// the button face and handed over as plain colour images with the face
// colour transparent, and blended again when the system colours change.
#pragma once

#include "winlib/image_list.h"
#include "winlib/tool_bar.h"

namespace restavo {

class CTrueColorToolBar : public CToolBar {
  DECLARE_DYNAMIC(CTrueColorToolBar)
  DECLARE_MESSAGE_MAP()

 public:
  CTrueColorToolBar() = default;
  ~CTrueColorToolBar() override;

  // Image lists from bitmap resources `normalId` and `hotId`, images of
  // `width` x `height`, set as the bar's image list and hot image list.
  // A missing bitmap leaves its list empty.
  bool SetTrueColorImages(UINT normalId, UINT hotId, int width, int height, int count);

  // Whether this process's image lists can draw with an alpha channel
  // (decided once).
  static bool HasAlphaImageLists();

  HIMAGELIST NormalImages() const { return m_normalImages; }
  HIMAGELIST HotImages() const { return m_hotImages; }

 protected:
  // The path SetTrueColorImages takes; tests choose it.
  virtual bool UseAlphaImageLists() const { return HasAlphaImageLists(); }
  LRESULT OnSysColorChange(WPARAM, LPARAM);

 private:
  void BuildAlphaList(UINT bitmapId, CImageList& list, HBITMAP& bitmap);
  void BuildBlendedList(UINT bitmapId, CImageList& list, HBITMAP& bitmap, HBITMAP& colour, HBITMAP& alpha);
  // The blended bitmap of `colour` through `alpha` on the present face colour.
  static HBITMAP Blend(HBITMAP colour, HBITMAP alpha);
  void ReleaseBitmaps();

  int m_imageWidth = 0;
  int m_imageHeight = 0;
  int m_imageCount = 0;
  HBITMAP m_normalBitmap = nullptr;
  HBITMAP m_hotBitmap = nullptr;
  CImageList m_normalImages;
  HBITMAP m_normalColour = nullptr;
  HBITMAP m_normalAlpha = nullptr;
  CImageList m_hotImages;
  HBITMAP m_hotColour = nullptr;
  HBITMAP m_hotAlpha = nullptr;
  bool m_blended = false;
};

}  // namespace restavo
