// The true-colour toolbar: the blend arithmetic on pixel buffers, and both
// image-list paths on restavo.exe's own 32-bit toolbar bitmaps.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "res/resource.h"
#include "ui/alpha_blend.h"
#include "ui/true_color_tool_bar.h"
#include "winlib/wnd.h"

namespace restavo {
namespace {

// The expected outputs match face + (colour - face) * alpha / 255 with the fraction dropped, so a
// partial result lands on the face side. For example, colour 0 at alpha 128 on face 192 gives 192
// - 96.37, and the test expects 96.
TEST(AlphaBlendTest, ChannelTable) {
  struct Case {
    uint8_t colour, alpha, face, out;
  } const cases[] = {
      {10, 255, 192, 10},    // opaque keeps its colour
      {10, 0, 192, 192},     // transparent becomes the face
      {0, 128, 192, 96},     // 192 - 96.37: the remainder goes toward the face
      {255, 128, 192, 223},  // 192 + 31.6
      {192, 128, 192, 192},  // the face colour itself stays
      {255, 1, 0, 1},
      {0, 254, 255, 1},      // 255 - 254: truncated toward the face
  };
  for (const Case& test : cases) {
    // The channels are streamed as int so that a failure prints numbers instead of raw characters.
    EXPECT_EQ(BlendChannel(test.colour, test.alpha, test.face), test.out)
        << int(test.colour) << " a" << int(test.alpha) << " on " << int(test.face);
  }
}

TEST(AlphaBlendTest, SplitAndBlendAStripWithPaddedRows) {
  // Five pixels a row (rows of 24-bit pixels padded to 16 bytes), two rows:
  // transparent, opaque, half, the face colour half, opaque white.
  const int width = 5, height = 2;
  // The input has four bytes per pixel (blue, green, red, alpha) and 20 bytes a row with no
  // padding. Only the split output is padded.
  const uint8_t bgra[] = {
      1, 2, 3, 0,   10, 20, 30, 255,  0, 0, 255, 128,  0x30, 0x20, 0x10, 128,  255, 255, 255, 255,
      9, 9, 9, 0,   40, 50, 60, 255,  255, 0, 0, 128,  0x30, 0x20, 0x10, 255,  0, 0, 0, 0,
  };
  // Each 24-bit row needs 5 * 3 = 15 bytes, rounded up to a multiple of four, which gives 16. Both
  // rows of every output buffer use this stride.
  const size_t stride = Rgb24Stride(width);
  ASSERT_EQ(stride, 16u);
  // Every buffer starts as 0xEE, so any byte the code under test does not write still reads 0xEE.
  std::vector<uint8_t> colour(stride * height, 0xEE), alpha(stride * height, 0xEE), out(stride * height, 0xEE);
  // From the expected bytes below, SplitAlpha keeps the three colour bytes of each pixel and
  // repeats its alpha in all three bytes of the alpha buffer.
  SplitAlpha(bgra, width, height, colour.data(), alpha.data());
  EXPECT_EQ(std::vector<uint8_t>(colour.begin(), colour.begin() + 6), (std::vector<uint8_t>{1, 2, 3, 10, 20, 30}));
  EXPECT_EQ(std::vector<uint8_t>(alpha.begin(), alpha.begin() + 9),
            (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 128, 128, 128}));
  // Offset 9 of row 2 is the third byte of that row's fourth pixel (0x30 0x20 0x10 with alpha
  // 255). It is found at stride + 9, not 15 + 9.
  EXPECT_EQ(alpha[stride + 9], 255);  // row 2 starts at the padded stride
  // Byte 15 is the one padding byte after row 1's five pixels.
  EXPECT_EQ(colour[15], 0xEE);        // the padding is left alone

  const uint32_t face = RGB(0x10, 0x20, 0x30);  // stored blue, green, red: 30 20 10
  BlendOnFace(colour.data(), alpha.data(), width, height, face, out.data());
  // Each channel here is worked out by hand from the face. Take the half-alpha blue-only pixel of
  // row 1: blue is 0x30 + (0 - 0x30) * 128 / 255 = 23.9, which the truncation toward the face
  // makes 24, written 0x30 / 2. Its red is 0x10 + 239 * 128 / 255. Fully transparent pixels become
  // the face bytes 30 20 10.
  const uint8_t expected[2][15] = {
      {0x30, 0x20, 0x10, 10, 20, 30, 0x30 / 2, 0x20 / 2, 0x10 + (255 - 0x10) * 128 / 255, 0x30, 0x20, 0x10, 255, 255,
       255},
      {0x30, 0x20, 0x10, 40, 50, 60, 0x30 + (255 - 0x30) * 128 / 255, 0x20 / 2, 0x10 / 2, 0x30, 0x20, 0x10, 0x30, 0x20,
       0x10},
  };
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < 15; ++i) EXPECT_EQ(out[stride * y + i], expected[y][i]) << "row " << y << " byte " << i;
  }
  // The blend leaves the padding byte of the output untouched as well.
  EXPECT_EQ(out[15], 0xEE);
}

// A toolbar whose image path the test chooses.
class CPathToolBar : public CTrueColorToolBar {
 public:
  explicit CPathToolBar(bool alpha) : m_alpha(alpha) {}
  // This override is the only thing that picks between the alpha image-list path and the blended
  // path.
  bool UseAlphaImageLists() const override { return m_alpha; }

 private:
  bool m_alpha;
};

class ToolBarFixture : public ::testing::Test {
 protected:
  void Build(bool alpha) {
    RECT rect = {0, 0, 600, 100};
    // The host is a hidden popup that the toolbar needs as its parent. TearDown destroys it again.
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "toolbar host", WS_POPUP, rect, nullptr, 0));
    m_bar = std::make_unique<CPathToolBar>(alpha);
    ASSERT_TRUE(m_bar->CreateEx(&m_host));
    // The toolbar resource is loaded first. The true-colour images then replace its images with
    // two lists of eight 32 by 32 images.
    ASSERT_TRUE(m_bar->LoadToolBar(IDR_MAINFRAME, false));
    EXPECT_TRUE(m_bar->SetTrueColorImages(IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_HOT, 32, 32, 8));
  }
  void TearDown() override { m_host.DestroyWindow(); }

  CWnd m_host;
  std::unique_ptr<CPathToolBar> m_bar;
};

// This fixture runs each of its tests on both image paths, chosen by the bool parameter.
class TrueColorToolBarTest : public ToolBarFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { Build(GetParam()); }
};

// This fixture fixes the blended path, because its tests check blended pixel values.
class BlendedToolBarTest : public ToolBarFixture {
 protected:
  void SetUp() override { Build(false); }
};

TEST_P(TrueColorToolBarTest, BothListsHoldEightImagesAndAreSetOnTheBar) {
  for (HIMAGELIST list : {m_bar->NormalImages(), m_bar->HotImages()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 8);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 32);
  }
  // The toolbar must answer with the same list handles the bar keeps, so drawing uses the lists
  // that were built.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(m_bar->SendMessage(TB_GETIMAGELIST)), m_bar->NormalImages());
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(m_bar->SendMessage(TB_GETHOTIMAGELIST)), m_bar->HotImages());
}

// The first image of the strip, as bottom-up BGRA from the resource.
std::vector<uint8_t> FirstImageOf(UINT id, int* stripWidth) {
  // Resource type 2 is RT_BITMAP. A bitmap resource starts directly with its BITMAPINFOHEADER,
  // with no file header before it.
  HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
  const auto* bytes = static_cast<const uint8_t*>(::LockResource(::LoadResource(nullptr, found)));
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof(header));
  *stripWidth = header.biWidth;
  // This copies 32 full rows of the whole strip at four bytes a pixel, taken just after the
  // header. Image 0 is the first 32 pixels of each row, so callers index with (y * stripWidth + x)
  // * 4.
  return std::vector<uint8_t>(bytes + header.biSize, bytes + header.biSize + header.biWidth * 4 * 32);
}

// Image 0 of `list` drawn transparently on `background`: bottom-up 24-bit rows.
std::vector<uint8_t> DrawFirstImage(HIMAGELIST list, COLORREF background) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info = {};
  // A positive height makes the DIB bottom-up, so row y here is the same row as row y of the
  // source bitmap.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, 32, 1, 24, BI_RGB, 0, 0, 0, 0, 0};  // bottom-up like the source
  void* bits = nullptr;
  HBITMAP target = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = ::SelectObject(dc, target);
  HBRUSH brush = ::CreateSolidBrush(background);
  RECT all = {0, 0, 32, 32};
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  // ILD_TRANSPARENT leaves masked pixels showing the background fill. The tests read that fill to
  // tell transparent pixels apart.
  EXPECT_TRUE(ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT));
  ::GdiFlush();
  const auto* drawn = static_cast<const uint8_t*>(bits);
  // GdiFlush above makes sure GDI has finished drawing before the bits are copied. The copy is 96
  // bytes a row times 32 rows.
  std::vector<uint8_t> pixels(drawn, drawn + Rgb24Stride(32) * 32);
  ::SelectObject(dc, previous);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  return pixels;
}

COLORREF PixelAt(const std::vector<uint8_t>& drawn, int x, int y) {
  const uint8_t* out = &drawn[y * Rgb24Stride(32) + x * 3];
  // A 24-bit DIB stores each pixel as blue, green, red, so the bytes are reversed into a COLORREF.
  return RGB(out[2], out[1], out[0]);
}

// A background no image uses.
constexpr COLORREF kBackground = RGB(1, 254, 3);

TEST_F(BlendedToolBarTest, ImagesDrawTransparentAndOpaquePixels) {
  int stripWidth = 0;
  const std::vector<uint8_t> source = FirstImageOf(IDB_TOOLBAR_NORMAL, &stripWidth);
  const std::vector<uint8_t> drawn = DrawFirstImage(m_bar->NormalImages(), kBackground);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  int transparent = 0, opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t* in = &source[(static_cast<size_t>(y) * stripWidth + x) * 4];
      // Alpha 0 must draw as the background. Opaque pixels equal to the face colour are skipped,
      // because on this path a pixel that comes out as the face is drawn transparent.
      if (in[3] == 0) {
        ++transparent;
        EXPECT_EQ(PixelAt(drawn, x, y), kBackground) << x << "," << y;
      } else if (in[3] == 255 && RGB(in[2], in[1], in[0]) != face) {
        ++opaque;
        EXPECT_EQ(PixelAt(drawn, x, y), RGB(in[2], in[1], in[0])) << x << "," << y;
      }
    }
  }
  // Both counts must be nonzero, so the loop really checked pixels of each kind.
  EXPECT_GT(transparent, 0);
  EXPECT_GT(opaque, 0);
}

TEST_F(BlendedToolBarTest, ANewFaceColourIsBlendedIn) {
  const int element = COLOR_BTNFACE;
  const COLORREF original = ::GetSysColor(element);
  const COLORREF changed = RGB(200, 40, 90);
  // SetSysColors changes the colour for the whole session. The original colour is put back right
  // after drawing, before any check can fail.
  ASSERT_TRUE(::SetSysColors(1, &element, &changed));
  // WM_SYSCOLORCHANGE makes the bar rebuild its blended images against the new face colour.
  m_bar->SendMessage(WM_SYSCOLORCHANGE);
  const std::vector<uint8_t> drawn = DrawFirstImage(m_bar->NormalImages(), kBackground);
  ::SetSysColors(1, &element, &original);

  int stripWidth = 0;
  const std::vector<uint8_t> source = FirstImageOf(IDB_TOOLBAR_NORMAL, &stripWidth);
  int partial = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t* in = &source[(static_cast<size_t>(y) * stripWidth + x) * 4];
      // Only partially transparent pixels are checked. Their expected value is BlendChannel
      // applied to each channel against the changed face.
      if (in[3] == 0 || in[3] == 255) continue;
      const COLORREF blended = RGB(BlendChannel(in[2], in[3], GetRValue(changed)),
                                   BlendChannel(in[1], in[3], GetGValue(changed)),
                                   BlendChannel(in[0], in[3], GetBValue(changed)));
      if (blended == changed) continue;  // comes out as the transparent colour
      ++partial;
      EXPECT_EQ(PixelAt(drawn, x, y), blended) << x << "," << y;
    }
  }
  EXPECT_GT(partial, 0);
}

// After the rebuild, both paths must still hold eight images in each list.
TEST_P(TrueColorToolBarTest, SystemColourChangeKeepsTheImages) {
  m_bar->SendMessage(WM_SYSCOLORCHANGE);
  EXPECT_EQ(ImageList_GetImageCount(m_bar->NormalImages()), 8);
  EXPECT_EQ(ImageList_GetImageCount(m_bar->HotImages()), 8);
}

INSTANTIATE_TEST_SUITE_P(Paths, TrueColorToolBarTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& path) {
                           // The suffixes name each instance by its path: false is Blended and
                           // true is AlphaLists.
                           return path.param ? std::string("AlphaLists") : std::string("Blended");
                         });

}  // namespace
}  // namespace restavo
