// restavo.exe's resources, loaded by number the way the windows load them:
// bitmaps of the sizes, depths and transparent colours their image lists
// expect, toolbar layouts that match their bitmaps, the context menus, the
// dialogs' controls, the status prompts and the icon's sizes.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"

namespace restavo {
namespace test {

namespace {

// This is the current process's executable; every resource lookup below reads from it.
HMODULE Self() { return ::GetModuleHandleA(nullptr); }

// The raw bytes of a resource, or an empty vector.
std::vector<unsigned char> ResourceBytes(unsigned id, LPCSTR type) {
  // A missing resource or a failed lock gives an empty vector. Callers only see a short buffer,
  // never an error code.
  HRSRC found = ::FindResourceA(Self(), MAKEINTRESOURCEA(id), type);
  if (found == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(Self(), found);
  const auto* data = static_cast<const unsigned char*>(::LockResource(loaded));
  if (data == nullptr) return {};
  return std::vector<unsigned char>(data, data + ::SizeofResource(Self(), found));
}

// A bitmap resource's pixels as top-down RGBA (opaque for 24-bit bitmaps).
struct Pixels {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> rgba;  // 0xAARRGGBB
  // Row-major with no bounds check, so x and y must lie inside the bitmap, and the bitmap must
  // have been read successfully.
  uint32_t At(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

// An RT_BITMAP resource starts with the BITMAPINFOHEADER and has no file header. Top-down,
// compressed, palette or other-depth bitmaps come back as all-zero Pixels, so the size checks in
// the tests then fail with 0.
Pixels ReadBitmap(unsigned id) {
  Pixels out;
  const std::vector<unsigned char> bytes = ResourceBytes(id, MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (bytes.size() < sizeof(BITMAPINFOHEADER)) return out;
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes.data(), sizeof header);
  // biClrUsed must be 0 and the format uncompressed at 24 or 32 bits, so no colour table follows.
  // The pixels therefore start right at biSize.
  if (header.biHeight <= 0 || header.biCompression != BI_RGB || header.biClrUsed != 0) return out;  // bottom-up, plain
  if (header.biBitCount != 24 && header.biBitCount != 32) return out;
  // Each stored row is rounded up to a multiple of 4 bytes. For example, a row 5 pixels wide at 24
  // bits needs 15 bytes and is padded to (15 + 3) & ~3 = 16.
  const int stride = ((header.biWidth * header.biBitCount / 8) + 3) & ~3;
  if (bytes.size() < header.biSize + static_cast<size_t>(stride) * header.biHeight) return out;
  out.width = header.biWidth;
  out.height = header.biHeight;
  out.bits = header.biBitCount;
  for (int y = 0; y < out.height; ++y) {
    // Rows are stored bottom-up, so output row y reads stored row height - 1 - y.
    const unsigned char* row = bytes.data() + header.biSize + static_cast<size_t>(out.height - 1 - y) * stride;
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = row + x * (out.bits / 8);
      // Stored bytes run blue, green, red (then alpha at 32 bits). 24-bit pixels get alpha 255, so
      // their colours always carry 0xFF in the top byte.
      const uint32_t alpha = out.bits == 32 ? p[3] : 255;
      out.rgba.push_back(alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  }
  return out;
}

// Both keys carry alpha 0xFF because CountKey compares whole pixels, and pixels read from 24-bit
// strips always have alpha 255.
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kSortMask = 0xFFC0C0C0;

// How many pixels of image `index` (of `size` wide) equal or differ from `key`.
void CountKey(const Pixels& strip, int index, int size, uint32_t key, int* keyed, int* other) {
  *keyed = *other = 0;
  // Image `index` covers columns index*size up to (index+1)*size over every row. The comparison is
  // exact on all four bytes.
  for (int y = 0; y < strip.height; ++y)
    for (int x = index * size; x < (index + 1) * size; ++x) (strip.At(x, y) == key ? *keyed : *other) += 1;
}

// The toolbar resource: version, image size, then one command per button.
struct ToolbarLayout {
  int version = 0, width = 0, height = 0;
  std::vector<unsigned> commands;
};

// The resource is read as little-endian 16-bit words: version, width, height, button count, then
// one command per entry, where 0 stands for a separator. Under 8 bytes everything stays 0; if the
// count runs past the data, the header fields are set but commands stays empty.
ToolbarLayout ReadToolbar(unsigned id) {
  ToolbarLayout out;
  const std::vector<unsigned char> bytes = ResourceBytes(id, MAKEINTRESOURCEA(RT_TOOLBAR_RESOURCE));
  // Word i takes bytes 2i and 2i+1 with the low byte first, so the bytes 0x20 0x00 give 32.
  auto word = [&](size_t i) { return unsigned(bytes[2 * i]) | unsigned(bytes[2 * i + 1]) << 8; };
  if (bytes.size() < 8) return out;
  out.version = int(word(0));
  out.width = int(word(1));
  out.height = int(word(2));
  const unsigned count = word(3);
  if (bytes.size() < 8 + 2 * size_t(count)) return out;
  for (unsigned i = 0; i < count; ++i) out.commands.push_back(word(4 + i));
  return out;
}

// Turns the UTF-8 literals in this file into UTF-16 for comparison with the W functions. Results
// are limited to 511 characters plus the terminator, and a failed conversion gives an empty
// string.
std::wstring Utf16(const char* utf8) {
  wchar_t buffer[512];
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer, 512);
  return n > 0 ? std::wstring(buffer) : std::wstring();
}

}  // namespace

// Each bitmap is checked twice: once through ReadBitmap's header parse, and once through
// LoadImageA, so a bitmap that the platform itself refuses also fails.
TEST(GuiResourcesTest, BitmapsHaveTheSizesAndDepthsTheirUsersExpect) {
  struct Case {
    unsigned id;
    int width, height, bits;
  };
  // Widths are written as image count times image size. For example, IDB_ITEM_IMAGES holds 5
  // images of 16 pixels, so it is 80 wide.
  const Case cases[] = {
      {IDR_MAINFRAME, 8 * 32, 32, 24},       {IDB_ITEM_IMAGES, 5 * 16, 16, 24},   {IDB_TOOLBAR_NORMAL, 8 * 32, 32, 32},
      {IDB_TOOLBAR_HOT, 8 * 32, 32, 32},     {IDR_COMBO_BAR, 16, 15, 24},         {IDB_DRIVES, 3 * 16, 16, 24},
      {IDB_SORT_DESCENDING, 8, 7, 24},       {IDB_SORT_ASCENDING, 8, 7, 24},      {IDR_MENU_IMAGES, 8 * 16, 16, 24},
      {IDB_RECOVER_PICTURE, 100, 180, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bitmap " + std::to_string(c.id));
    const Pixels bitmap = ReadBitmap(c.id);
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, c.height);
    EXPECT_EQ(bitmap.bits, c.bits);
    HANDLE section = ::LoadImageA(Self(), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    EXPECT_NE(section, nullptr);
    if (section != nullptr) ::DeleteObject(section);
  }
}

TEST(GuiResourcesTest, ToolbarLayoutsMatchTheirBitmaps) {
  struct Case {
    unsigned id;
    int imageSize, imageHeight;
    std::vector<unsigned> commands;
  };
  const Case cases[] = {
      {IDR_MAINFRAME, 32, 32,
       {ID_OPEN_PARTITION, ID_OPEN_IMAGE, ID_STOP_OPERATION, 0, ID_RECOVER, ID_STOP_RECOVERY, 0, ID_SHOW_DELETED_ONLY, 0,
        ID_HELP_FINDER, ID_OPEN_WEB_SITE}},
      {IDR_COMBO_BAR, 16, 15, {ID_COMBO_PLACEHOLDER}},
      {IDR_MENU_IMAGES, 16, 16,
       {ID_OPEN_PARTITION, ID_OPEN_IMAGE, ID_STOP_OPERATION, ID_RECOVER, ID_STOP_RECOVERY, ID_SHOW_DELETED_ONLY,
        ID_HELP_FINDER, ID_OPEN_WEB_SITE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("toolbar " + std::to_string(c.id));
    const ToolbarLayout layout = ReadToolbar(c.id);
    // Every toolbar resource must carry version 1.
    EXPECT_EQ(layout.version, 1);
    EXPECT_EQ(layout.width, c.imageSize);
    EXPECT_EQ(layout.height, c.imageHeight);
    EXPECT_EQ(layout.commands, c.commands);
    int buttons = 0;
    // Separators (command 0) take no image. IDR_MAINFRAME lists 11 entries, 3 of them zero, so it
    // has 8 buttons and 8 × 32 = 256 pixels of bitmap.
    for (unsigned command : layout.commands) buttons += command != 0;
    // One image per button, in the toolbar's own bitmap.
    const Pixels bitmap = ReadBitmap(c.id);
    EXPECT_EQ(bitmap.width, buttons * c.imageSize);
    EXPECT_EQ(bitmap.height, c.imageHeight);
  }
}

// The alpha path adds the strips with white as mask colour: transparent
// pixels must be white, and no visible pixel may be pure white.
TEST(GuiResourcesTest, TrueColourStripsHaveRealAlphaAndSurviveAWhiteMask) {
  // Each strip holds eight 32×32 images, which is why the loops below step through 32-pixel
  // columns.
  for (unsigned id : {IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_HOT}) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    const Pixels strip = ReadBitmap(id);
    ASSERT_EQ(strip.bits, 32);
    EXPECT_EQ(strip.width % 4, 0);  // the blend walks the pixels as one run
    for (int image = 0; image < 8; ++image) {
      int transparent = 0, partial = 0, opaque = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = image * 32; x < image * 32 + 32; ++x) {
          const uint32_t p = strip.At(x, y);
          const uint32_t alpha = p >> 24;
          // A fully transparent pixel must be white in RGB, so the white mask colour treats it as
          // background. A visible pixel that was pure white would be masked out as well.
          if (alpha == 0) {
            ++transparent;
            EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
          } else {
            (alpha == 255 ? opaque : partial) += 1;
            EXPECT_NE(p & 0xFFFFFF, 0xFFFFFFu) << "visible white at " << x << "," << y;
          }
        }
      // Every image needs some transparent pixels, some partly transparent edge pixels, and more
      // than 100 of its 1024 pixels fully opaque.
      EXPECT_GT(transparent, 0) << "image " << image;
      EXPECT_GT(partial, 0) << "image " << image << " has no smooth edges";
      EXPECT_GT(opaque, 100) << "image " << image;
    }
  }
  EXPECT_NE(ReadBitmap(IDB_TOOLBAR_NORMAL).rgba, ReadBitmap(IDB_TOOLBAR_HOT).rgba);
}

TEST(GuiResourcesTest, MaskedStripsHaveAPictureAndATransparentBackgroundInEveryImage) {
  struct Case {
    unsigned id;
    int images;
    uint32_t key;
  };
  // Each image in each strip must hold both key-coloured background and picture pixels. The image
  // width is the strip width divided by the image count.
  for (const Case& c : {Case{IDB_ITEM_IMAGES, 5, kMagenta}, Case{IDB_DRIVES, 3, kMagenta},
                        Case{IDR_MENU_IMAGES, 8, kMagenta}, Case{IDB_SORT_DESCENDING, 1, kSortMask},
                        Case{IDB_SORT_ASCENDING, 1, kSortMask}}) {
    const Pixels strip = ReadBitmap(c.id);
    // The image count must divide the strip width exactly, or the per-image slices below would
    // drift.
    ASSERT_EQ(strip.width % c.images, 0);
    for (int i = 0; i < c.images; ++i) {
      int keyed = 0, other = 0;
      CountKey(strip, i, strip.width / c.images, c.key, &keyed, &other);
      EXPECT_GT(keyed, 0) << "bitmap " << c.id << " image " << i;
      EXPECT_GT(other, 0) << "bitmap " << c.id << " image " << i;
    }
  }
  // Image 4 (a folder holding deleted entries) is drawn like image 1.
  const Pixels items = ReadBitmap(IDB_ITEM_IMAGES);
  // Compares image 1 (x 16 to 31) pixel by pixel with image 4 (x 64 to 79).
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(items.At(16 + x, y), items.At(64 + x, y)) << x << "," << y;
  // The two sort arrows point opposite ways: one is the other upside down.
  const Pixels down = ReadBitmap(IDB_SORT_DESCENDING), up = ReadBitmap(IDB_SORT_ASCENDING);
  EXPECT_NE(down.rgba, up.rgba);
  // For each arrow this finds the row with the most non-key pixels; the strict > keeps the first
  // such row. A downward arrow is widest near its top, so its row index must be smaller. An arrow
  // with no picture pixels leaves its index at -1.
  int widestDown = -1, widestUp = -1, best = 0, bestUp = 0;
  for (int y = 0; y < down.height; ++y) {
    int n = 0, m = 0;
    for (int x = 0; x < down.width; ++x) {
      n += down.At(x, y) != kSortMask;
      m += up.At(x, y) != kSortMask;
    }
    if (n > best) {
      best = n;
      widestDown = y;
    }
    if (m > bestUp) {
      bestUp = m;
      widestUp = y;
    }
  }
  EXPECT_LT(widestDown, widestUp) << "the order-1 arrow points down, the order -1 arrow up";
}

TEST(GuiResourcesTest, ItemImagesMakeTheMaskedImageListsOfTheViews) {
  HANDLE bitmap = ::LoadImageA(Self(), MAKEINTRESOURCEA(IDB_ITEM_IMAGES), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  ASSERT_NE(bitmap, nullptr);
  // A 16-bit masked list with room for 5 images. It grows by 1 if more are added.
  HIMAGELIST list = ::ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, 5, 1);
  ASSERT_NE(list, nullptr);
  // RGB(255, 0, 255) is the same colour as kMagenta. The call returns 0, the index of the first
  // image, after the 80-pixel strip is split into five 16-pixel images.
  EXPECT_EQ(::ImageList_AddMasked(list, static_cast<HBITMAP>(bitmap), RGB(255, 0, 255)), 0);
  EXPECT_EQ(::ImageList_GetImageCount(list), 5);
  ::ImageList_Destroy(list);
  ::DeleteObject(bitmap);

  // The 16-pixel image width splits the 48-pixel drive strip into three images, with magenta as
  // the mask colour.
  HIMAGELIST drives = ::ImageList_LoadImageA(Self(), MAKEINTRESOURCEA(IDB_DRIVES), 16, 4, RGB(255, 0, 255),
                                             IMAGE_BITMAP, 0);
  ASSERT_NE(drives, nullptr);
  EXPECT_EQ(::ImageList_GetImageCount(drives), 3);
  ::ImageList_Destroy(drives);
}

// Each context menu is a single popup holding exactly one item, the recover command, with this
// exact text.
TEST(GuiResourcesTest, ContextMenusHoldTheRecoverCommand) {
  for (unsigned id : {IDR_LIST_MENU, IDR_TREE_MENU}) {
    SCOPED_TRACE("menu " + std::to_string(id));
    HMENU menu = ::LoadMenuA(Self(), MAKEINTRESOURCEA(id));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(::GetMenuItemCount(popup), 1);
    EXPECT_EQ(::GetMenuItemID(popup, 0), unsigned(ID_RECOVER));
    wchar_t text[64] = {};
    ::GetMenuStringW(popup, 0, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), Utf16("恢复(&R)"));
    ::DestroyMenu(menu);
  }
}

// LoadStringW returns the string's length, so 0 means the id has no entry in the string table.
TEST(GuiResourcesTest, EveryCommandHasItsStatusPromptAndTheNumberedTextsAreThere) {
  const unsigned ids[] = {ID_OPEN_PARTITION, ID_STOP_OPERATION, ID_SHOW_DELETED_ONLY, ID_RECOVER,
                          ID_STOP_RECOVERY,  ID_OPEN_WEB_SITE,  ID_APP_ABOUT,         ID_APP_EXIT,
                          ID_HELP_FINDER,    ID_VIEW_TOOLBAR,   ID_VIEW_STATUS_BAR,   IDS_IDLE_MESSAGE,
                          61205,             61212,             61215};
  for (unsigned id : ids) {
    wchar_t text[256] = {};
    EXPECT_GT(::LoadStringW(Self(), id, text, 256), 0) << "string " << id;
  }
  wchar_t text[256] = {};
  ::LoadStringW(Self(), 61212, text, 256);
  // An rfind starting at position 0 matches only at the start, so this checks that the text begins
  // with the prefix.
  EXPECT_EQ(std::wstring(text).rfind(L"https://", 0), 0u) << "the web site command opens an address";
  ::LoadStringW(Self(), 61205, text, 256);
  // The buffer is reused. LoadStringW ends the new text with a terminator, so no part of the
  // previous, longer string remains.
  EXPECT_EQ(std::wstring(text), Utf16("警告：恢复到同一个磁盘可能会引起数据的永久性丢失。\nContinue?"));
}

// For each requested size, the loaded icon's colour bitmap must be exactly that size. GetIconInfo
// hands over two new bitmaps, which are deleted here.
TEST(GuiResourcesTest, ProgramIconHasTheSmallAndLargeSizes) {
  for (int size : {16, 24, 32, 48}) {
    HICON icon = static_cast<HICON>(::LoadImageA(Self(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP colour = {};
    ::GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  // A size the file lacks is scaled from another; the group must still hold
  // real entries of the exact sizes (the directory lists 16, 24, 32, 48, 256).
  const std::vector<unsigned char> group = ResourceBytes(IDR_MAINFRAME, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  // A group icon directory is a 6-byte header whose count sits at byte 4, followed by 14-byte
  // entries. Each entry starts with its width, and a width of 0 means 256, so entry i's width is
  // at 6 + 14i.
  ASSERT_GE(group.size(), 6u);
  std::vector<int> sizes;
  for (size_t i = 0; i < group[4]; ++i) sizes.push_back(group[6 + 14 * i] == 0 ? 256 : group[6 + 14 * i]);
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

// The dialogs as the platform builds them from the templates: each control,
// in template order, with its class, id, text and place in dialog units.
namespace {

// A null text means the control's text is not compared. units holds left, top, width and height in
// dialog units, not right and bottom.
struct ControlSpec {
  const char* className;
  int id;
  const char* text;
  RECT units;  // left, top, width, height
};

// Returning FALSE for every message leaves all handling to the default dialog procedure.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Builds the dialog modelessly with no parent, then compares its caption and client size. It then
// walks the children in Z order, which follows the template order, matching each against its spec;
// any extra child fails.
void CheckDialog(unsigned id, const char* caption, int width, int height, const std::vector<ControlSpec>& controls) {
  SCOPED_TRACE("dialog " + std::to_string(id));
  HWND dialog = ::CreateDialogParamW(Self(), MAKEINTRESOURCEW(id), nullptr, QuietDialog, 0);
  // The skip only leaves this helper. The tests that create the dialog again afterwards return on
  // their own when creation fails.
  if (dialog == nullptr) GTEST_SKIP() << "no display: no window can be created";
  wchar_t text[256] = {};
  ::GetWindowTextW(dialog, text, 256);
  EXPECT_EQ(std::wstring(text), Utf16(caption));
  // The template size, converted from dialog units to pixels, must equal the client area exactly.
  RECT size = {0, 0, width, height};
  ::MapDialogRect(dialog, &size);
  RECT client = {};
  ::GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  HWND child = ::GetWindow(dialog, GW_CHILD);
  for (const ControlSpec& wanted : controls) {
    ASSERT_NE(child, nullptr) << "missing control " << wanted.id;
    char className[64] = {};
    ::GetClassNameA(child, className, 64);
    EXPECT_STRCASEEQ(className, wanted.className) << wanted.id;
    EXPECT_EQ(::GetDlgCtrlID(child), wanted.id);
    if (wanted.text != nullptr) {
      ::GetWindowTextW(child, text, 256);
      EXPECT_EQ(std::wstring(text), Utf16(wanted.text)) << wanted.id;
    }
    // The dialog manager converts the position and the size each on its own.
    RECT expected = wanted.units;
    ::MapDialogRect(dialog, &expected);
    // The mapped rectangle still holds width and height, so adding left and top turns them into
    // right and bottom edges.
    expected.right += expected.left;
    expected.bottom += expected.top;
    RECT actual = {};
    ::GetWindowRect(child, &actual);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left) << wanted.id;
    EXPECT_EQ(actual.top, expected.top) << wanted.id;
    // A static without text shows a picture and takes its size from that image, so only its
    // position is compared.
    if (std::strcmp(wanted.className, "Static") != 0 || wanted.text != nullptr) {  // pictures size themselves
      EXPECT_EQ(actual.right, expected.right) << wanted.id;
      EXPECT_EQ(actual.bottom, expected.bottom) << wanted.id;
    }
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr) << "more controls than expected";
  ::DestroyWindow(dialog);
}

}  // namespace

TEST(GuiResourcesTest, AboutDialog) {
  CheckDialog(IDD_ABOUTBOX, "关于 Restavo 2.5", 196, 84,
              {{"Button", IDOK, "确定", {138, 65, 50, 14}},
               {"Static", -1, nullptr, {16, 12, 0, 0}},
               {"Static", IDC_PRODUCT_NAME, "Restavo 2.5", {51, 6, 136, 8}},
               {"Static", -1, "版权所有 (C) 2026 Velmark\n保留所有权利。", {51, 20, 143, 19}}});
}

TEST(GuiResourcesTest, RecoverDialog) {
  CheckDialog(IDD_RECOVER, "恢复", 305, 132,
              {{"Button", IDOK, "确定", {177, 109, 50, 14}},
               {"Button", IDCANCEL, "取消", {236, 109, 50, 14}},
               {"Static", -1, "输出文件夹：", {79, 11, 50, 8}},
               {"Edit", IDC_OUTPUT_FOLDER, "", {131, 8, 114, 14}},
               {"Button", IDC_BROWSE, "浏览...", {250, 8, 50, 14}},
               {"Button", IDC_SAVE_STRUCTURE, "保存目录结构", {79, 42, 89, 10}},
               {"Button", IDC_RECOVER_STREAMS, "恢复交错数据流 (适用于 NTFS)", {79, 62, 157, 10}},
               {"Static", IDC_RECOVER_PICTURE, nullptr, {5, 5, 67, 121}}});
  // CheckDialog has already destroyed its own window, so a fresh dialog is made for the extra
  // check. A null result means no window can be made, and the check is left out.
  HWND dialog = ::CreateDialogParamW(Self(), MAKEINTRESOURCEW(IDD_RECOVER), nullptr, QuietDialog, 0);
  if (dialog == nullptr) return;
  // The picture control found its bitmap.
  EXPECT_NE(::SendDlgItemMessageW(dialog, IDC_RECOVER_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  ::DestroyWindow(dialog);
}

TEST(GuiResourcesTest, DamagedNameDialog) {
  CheckDialog(IDD_BAD_NAME, "损坏的文件名", 254, 73,
              {{"Button", IDOK, "重命名(&R)", {199, 54, 50, 14}},
               {"Button", IDCANCEL, "跳过(&S)", {64, 54, 50, 14}},
               {"Button", IDC_SKIP_ALL, "全部跳过(&A)", {118, 54, 50, 14}},
               {"Static", -1, "损坏的文件名：", {4, 11, 56, 8}},
               {"Static", -1, "新的文件名：", {4, 32, 48, 8}},
               {"Edit", IDC_DAMAGED_NAME, "", {63, 8, 186, 14}},
               {"Edit", IDC_NEW_NAME, "", {63, 28, 186, 14}}});
  HWND dialog = ::CreateDialogParamW(Self(), MAKEINTRESOURCEW(IDD_BAD_NAME), nullptr, QuietDialog, 0);
  if (dialog == nullptr) return;
  // The damaged name is shown read-only, while the new name stays editable.
  EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(dialog, IDC_DAMAGED_NAME), GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(::GetWindowLongW(::GetDlgItem(dialog, IDC_NEW_NAME), GWL_STYLE) & ES_READONLY);
  ::DestroyWindow(dialog);
}

}  // namespace test
}  // namespace restavo

namespace restavo {
namespace test {

// The toolbar's alpha path: the strip added to a 32-bit image list with white
// as mask colour, drawn on a button face. Transparent pixels leave the face,
// opaque ones show their colour, half-transparent ones land in between.
TEST(GuiResourcesTest, TrueColourStripDrawsBlendedThroughAnAlphaImageList) {
  // For each channel, the expected colour is face + (source − face) × alpha / 255, allowing up to
  // 3 either way. With alpha 128 and a source channel of 0xFF this gives 128 + 127 × 128 / 255 =
  // 128 + 63 = 191.
  const Pixels strip = ReadBitmap(IDB_TOOLBAR_NORMAL);
  HANDLE bitmap = ::LoadImageA(Self(), MAKEINTRESOURCEA(IDB_TOOLBAR_NORMAL), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  ASSERT_NE(bitmap, nullptr);
  // A 32-bit list with a mask, sized for the strip's 8 images. The white mask matches the
  // transparent white that the earlier test requires.
  HIMAGELIST list = ::ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 8, 0);
  ASSERT_EQ(::ImageList_AddMasked(list, static_cast<HBITMAP>(bitmap), RGB(255, 255, 255)), 0);
  EXPECT_EQ(::ImageList_GetImageCount(list), 8);

  BITMAPINFO info = {};
  // The negative height makes the DIB top-down, so out[y * 32 + x] is row y from the top, the same
  // layout as Pixels.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(target, nullptr);
  HGDIOBJ old = ::SelectObject(dc, target);
  const uint32_t face = 0x00808080;  // mid grey: any blend shows on it
  auto* out = static_cast<uint32_t*>(bits);
  for (int image = 0; image < 8; ++image) {
    // The face is refilled before each draw so that every image is blended onto plain grey and not
    // onto the image before it.
    for (int i = 0; i < 32 * 32; ++i) out[i] = face;
    ASSERT_TRUE(::ImageList_Draw(list, image, dc, 0, 0, ILD_TRANSPARENT));
    ::GdiFlush();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t source = strip.At(image * 32 + x, y);
        const uint32_t alpha = source >> 24;
        const uint32_t drawn = out[y * 32 + x] & 0xFFFFFF;
        // The shifts 0, 8 and 16 pick the blue, green and red bytes. The drawn alpha byte is
        // ignored.
        for (int shift : {0, 8, 16}) {
          const int expected = 0x80 + (int((source >> shift) & 0xFF) - 0x80) * int(alpha) / 255;
          const int got = int((drawn >> shift) & 0xFF);
          ASSERT_NEAR(got, expected, 3) << "image " << image << " at " << x << "," << y << " alpha " << alpha;
        }
      }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  ::ImageList_Destroy(list);
  ::DeleteObject(bitmap);
}

}  // namespace test
}  // namespace restavo
