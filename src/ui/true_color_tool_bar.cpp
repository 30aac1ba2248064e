/*
 * Gives a toolbar alpha-channel button images by one of two paths, chosen once per process by
 * drawing a test pixel through an image list. On the alpha path, each 32-bit resource is loaded as
 * a DIB section and added unchanged to a 32-bit list. On the blended path, the resource bytes are
 * split into colour and alpha sections and blended onto the button face. The result goes into a
 * masked 24-bit list keyed on that colour. The two sections stay in members so that a system
 * colour change can blend again and refill both lists.
 */
#include "ui/true_color_tool_bar.h"

#include <cstdint>
#include <cstring>

#include "ui/alpha_blend.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CTrueColorToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CTrueColorToolBar, CToolBar)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

namespace {

// A 32-bit bitmap resource as stored: its header and its pixels.
struct AlphaStrip {
  BITMAPINFOHEADER header;
  const uint8_t* pixels;
};

// Points into the locked resource without copying the pixels. It fails on anything but a
// single-plane 32-bit BI_RGB or BI_BITFIELDS image with positive width and nonzero height, and on
// a resource too short for its pixels.
bool ReadAlphaStrip(UINT id, AlphaStrip* strip) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (found == nullptr) return false;
  const DWORD size = ::SizeofResource(instance, found);
  HGLOBAL loaded = ::LoadResource(instance, found);
  const auto* bytes = loaded != nullptr ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
  if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof(header));
  if (header.biBitCount != 32 || header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0 ||
      (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)) {
    return false;
  }
  // The pixels follow the header and any colour table. A 40-byte header with BI_BITFIELDS is
  // followed by three 4-byte masks, so such a strip starts at byte 52.
  size_t offset = header.biSize + static_cast<size_t>(header.biClrUsed) * 4;
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
  // A negative height marks top-down rows. Widening to 64 bits before negating keeps the most
  // negative height from overflowing.
  const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
  // For example, ten 16 x 16 images make 160 x 16 x 4 = 10240 pixel bytes, plus 40 for the header,
  // so 10280 in all.
  const uint64_t needed = offset + static_cast<uint64_t>(header.biWidth) * static_cast<uint64_t>(height) * 4;
  if (needed > size) return false;
  // The copy now describes the pixels as a plain uncompressed header for CreateRgbSection. Width
  // and the sign of the height, which gives the row order, are kept.
  header.biSize = sizeof(header);
  header.biCompression = BI_RGB;
  strip->header = header;
  strip->pixels = bytes + offset;
  return true;
}

// An empty 24-bit DIB section of the strip's size and row order.
HBITMAP CreateRgbSection(const BITMAPINFOHEADER& like, uint8_t** bits) {
  BITMAPINFO info = {};
  info.bmiHeader = like;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = 0;
  info.bmiHeader.biClrUsed = 0;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<uint8_t*>(pixels);
  return bitmap;
}

bool SectionOf(HBITMAP bitmap, DIBSECTION* section) {
  return bitmap != nullptr && ::GetObjectA(bitmap, sizeof(*section), section) == sizeof(*section) &&
         section->dsBm.bmBits != nullptr;
}

void DeleteBitmap(HBITMAP& bitmap) {
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  bitmap = nullptr;
}

// Whether this process's image lists honour an alpha channel: a black pixel
// of half opacity drawn on white comes out grey, not black. Asked of the
// image lists themselves, because the version the common controls report
// does not always tell (Wine's version 6 calls itself 5.81).
bool ImageListsDrawAlpha() {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* imageBits = nullptr;
  void* targetBits = nullptr;
  HBITMAP image = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &imageBits, nullptr, 0);
  HBITMAP target = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &targetBits, nullptr, 0);
  HIMAGELIST list = ::ImageList_Create(1, 1, ILC_COLOR32, 1, 0);
  HDC dc = ::CreateCompatibleDC(nullptr);
  bool alpha = false;
  if (image != nullptr && target != nullptr && list != nullptr && dc != nullptr) {
    const uint8_t halfBlack[4] = {0, 0, 0, 128};
    const uint8_t white[4] = {255, 255, 255, 255};
    std::memcpy(imageBits, halfBlack, 4);
    std::memcpy(targetBits, white, 4);
    HGDIOBJ previous = ::SelectObject(dc, target);
    // ImageList_Add returns the new image's index, 0 for the first. The target is read only if the
    // image was added and drawn.
    if (::ImageList_Add(list, image, nullptr) == 0 && ::ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL)) {
      ::GdiFlush();
      // GDI is flushed first because it may batch drawing. Byte 2 is red: a blended draw of
      // half-opaque black on white leaves about 127 there, a draw that ignores alpha leaves 0, and
      // 64 lies between.
      alpha = static_cast<const uint8_t*>(targetBits)[2] > 64;
    }
    ::SelectObject(dc, previous);
  }
  if (dc != nullptr) ::DeleteDC(dc);
  if (list != nullptr) ::ImageList_Destroy(list);
  if (target != nullptr) ::DeleteObject(target);
  if (image != nullptr) ::DeleteObject(image);
  return alpha;
}

}  // namespace

CTrueColorToolBar::~CTrueColorToolBar() { ReleaseBitmaps(); }

void CTrueColorToolBar::ReleaseBitmaps() {
  DeleteBitmap(m_normalBitmap);
  DeleteBitmap(m_hotBitmap);
  DeleteBitmap(m_normalColour);
  DeleteBitmap(m_normalAlpha);
  DeleteBitmap(m_hotColour);
  DeleteBitmap(m_hotAlpha);
}

bool CTrueColorToolBar::HasAlphaImageLists() {
  // A function-local static, so the test pixel is drawn on the first call only and later calls
  // reuse the answer.
  static const bool alpha = ImageListsDrawAlpha();
  return alpha;
}

bool CTrueColorToolBar::SetTrueColorImages(UINT normalId, UINT hotId, int width, int height, int count) {
  // The size and count are stored first because both build functions create their lists from them.
  // The old bitmaps are released before new ones are made into the same members.
  m_imageWidth = width;
  m_imageHeight = height;
  m_imageCount = count;
  ReleaseBitmaps();
  // Recorded so that OnSysColorChange reblends only lists that were built by blending.
  m_blended = !UseAlphaImageLists();
  if (m_blended) {
    BuildBlendedList(normalId, m_normalImages, m_normalBitmap, m_normalColour, m_normalAlpha);
    BuildBlendedList(hotId, m_hotImages, m_hotBitmap, m_hotColour, m_hotAlpha);
  } else {
    BuildAlphaList(normalId, m_normalImages, m_normalBitmap);
    BuildAlphaList(hotId, m_hotImages, m_hotBitmap);
  }
  SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_normalImages.GetSafeHandle()));
  SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hotImages.GetSafeHandle()));
  return true;
}

void CTrueColorToolBar::BuildAlphaList(UINT bitmapId, CImageList& list, HBITMAP& bitmap) {
  list.Create(m_imageWidth, m_imageHeight, ILC_COLOR32, m_imageCount, 0);
  // LR_CREATEDIBSECTION keeps the resource's 32-bit pixels, alpha included, rather than a
  // device-dependent bitmap.
  bitmap = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP,
                                             0, 0, LR_CREATEDIBSECTION));
  // The alpha channel is the transparency: a colour key would also punch
  // out (or blacken) the images' genuinely white pixels.
  if (bitmap != nullptr) list.Add(bitmap, static_cast<HBITMAP>(nullptr));
}

void CTrueColorToolBar::BuildBlendedList(UINT bitmapId, CImageList& list, HBITMAP& bitmap, HBITMAP& colour,
                                         HBITMAP& alpha) {
  // The list is created before the resource is read, so a failed read still leaves an empty list
  // for the toolbar.
  list.Create(m_imageWidth, m_imageHeight, ILC_COLOR24 | ILC_MASK, m_imageCount, 0);
  AlphaStrip strip;
  if (!ReadAlphaStrip(bitmapId, &strip)) return;
  uint8_t* colourBits = nullptr;
  uint8_t* alphaBits = nullptr;
  colour = CreateRgbSection(strip.header, &colourBits);
  alpha = CreateRgbSection(strip.header, &alphaBits);
  if (colour == nullptr || alpha == nullptr) return;
  const int height = strip.header.biHeight < 0 ? -strip.header.biHeight : strip.header.biHeight;
  SplitAlpha(strip.pixels, strip.header.biWidth, height, colourBits, alphaBits);
  bitmap = Blend(colour, alpha);
  // With ILC_MASK, pixels equal to the face colour become transparent; after blending, those
  // include fully transparent source pixels.
  if (bitmap != nullptr) list.Add(bitmap, ::GetSysColor(COLOR_BTNFACE));
}

HBITMAP CTrueColorToolBar::Blend(HBITMAP colour, HBITMAP alpha) {
  DIBSECTION colourSection, alphaSection;
  // Both must be DIB sections with reachable bits. Pending GDI work is then flushed before those
  // bits are read directly.
  if (!SectionOf(colour, &colourSection) || !SectionOf(alpha, &alphaSection)) return nullptr;
  ::GdiFlush();
  uint8_t* outBits = nullptr;
  HBITMAP blended = CreateRgbSection(colourSection.dsBmih, &outBits);
  if (blended == nullptr) return nullptr;
  const int height = colourSection.dsBm.bmHeight;
  BlendOnFace(static_cast<const uint8_t*>(colourSection.dsBm.bmBits), static_cast<const uint8_t*>(alphaSection.dsBm.bmBits),
              colourSection.dsBm.bmWidth, height, ::GetSysColor(COLOR_BTNFACE), outBits);
  return blended;
}

LRESULT CTrueColorToolBar::OnSysColorChange(WPARAM, LPARAM) {
  if (m_blended) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    struct Part {
      CImageList& list;
      HBITMAP& bitmap;
      HBITMAP colour;
      HBITMAP alpha;
    } parts[] = {{m_normalImages, m_normalBitmap, m_normalColour, m_normalAlpha},
                 {m_hotImages, m_hotBitmap, m_hotColour, m_hotAlpha}};
    for (Part& part : parts) {
      HBITMAP blended = Blend(part.colour, part.alpha);
      if (blended == nullptr) continue;
      // The old bitmap is deleted only once a new one exists, so a failed blend leaves that list's
      // images as they were.
      DeleteBitmap(part.bitmap);
      part.bitmap = blended;
      ::ImageList_SetImageCount(part.list, 0);
      // The list was emptied just above, so the reblended strip takes indices from 0 again instead
      // of being appended.
      part.list.Add(part.bitmap, face);
    }
    Invalidate();
  }
  return Default();
}

}  // namespace restavo
