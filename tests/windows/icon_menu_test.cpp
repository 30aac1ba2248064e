// Owner-drawn menus on restavo.exe's own menu and toolbar resources: the copy
// of the menu with its records and icons, measuring and drawing requests for
// every item of a real pop-up tracked over a host window, mnemonic keys of the
// Chinese item texts, and the pixels of a tick and a separator.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "res/resource.h"
#include "ui/icon_menu.h"
#include "winlib/win_app.h"
#include "winlib/wnd.h"

namespace restavo {
namespace {

constexpr UINT_PTR kDriveTimer = 77;
constexpr int kGiveUpTicks = 200;  // the menu ends even when a test fails

const CIconMenuItem* RecordAt(HMENU menu, int position) {
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_DATA | MIIM_FTYPE;
  if (!::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) return nullptr;
  if ((info.fType & MFT_OWNERDRAW) == 0) return nullptr;
  return reinterpret_cast<const CIconMenuItem*>(info.dwItemData);
}

std::set<const CIconMenuItem*> RecordsOf(HMENU menu) {
  std::set<const CIconMenuItem*> records;
  for (int i = 0, count = ::GetMenuItemCount(menu); i < count; ++i) {
    if (const CIconMenuItem* record = RecordAt(menu, i)) records.insert(record);
  }
  return records;
}

// Sits on the host above the menu's own hook: notes the measuring and drawing
// requests and, from a timer that runs inside the menu's loop, types the
// queued keys and ends the menu once every item has been drawn.
class CMenuSpy : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MEASUREITEM) {
      const LRESULT result = Default();
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) {
        m_measured.insert(reinterpret_cast<const CIconMenuItem*>(item->itemData));
        m_heights.push_back(item->itemHeight);
      }
      return result;
    }
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) m_drawn.insert(reinterpret_cast<const CIconMenuItem*>(item->itemData));
      return Default();
    }
    if (message == WM_TIMER && wParam == kDriveTimer) {
      Drive();
      return 0;
    }
    return Default();
  }

  // Timer messages come only when the queue is empty, so a key posted on
  // one tick has been handled by the next.
  void Drive() {
    ++m_ticks;
    const bool allDrawn = !m_expected.empty() && m_drawn.size() >= m_expected.size();
    if (allDrawn && !m_keys.empty()) {
      ::PostMessageA(GetHookedWindow(), WM_CHAR, static_cast<unsigned char>(m_keys.front()), 1);
      m_keys.erase(m_keys.begin());
    } else if (allDrawn || m_ticks > kGiveUpTicks) {
      ::EndMenu();
    }
  }

  std::set<const CIconMenuItem*> m_expected;
  std::set<const CIconMenuItem*> m_measured;
  std::set<const CIconMenuItem*> m_drawn;
  std::vector<UINT> m_heights;
  std::vector<char> m_keys;
  int m_ticks = 0;
};

class IconMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RECT rect = {40, 40, 440, 340};
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "menu host", WS_POPUP | WS_BORDER, rect, nullptr, 0));
    m_app.m_pMainWnd = &m_host;
  }
  void TearDown() override {
    m_app.m_pMainWnd = nullptr;
    m_host.DestroyWindow();
  }

  // Tracks `popup` over the host with the spy watching; the chosen command or 0.
  int Track(CIconMenu* popup, CMenuSpy& spy) {
    spy.m_expected = RecordsOf(popup->GetSafeHmenu());
    popup->Hook().m_pMenu = popup;
    popup->Hook().HookWindow(m_host.m_hWnd);
    spy.HookWindow(m_host.m_hWnd);
    m_host.SetTimer(kDriveTimer, 25);
    const int command = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 100, 100, m_host.m_hWnd);
    m_host.KillTimer(kDriveTimer);
    spy.HookWindow(nullptr);
    return command;
  }

  CWinApp m_app;
  CWnd m_host;
};

TEST_F(IconMenuTest, CopiesTheMenuWithRecordsAndToolbarIcons) {
  CIconMenu menu;
  ASSERT_TRUE(menu.Load(IDR_MAINFRAME, IDR_MENU_IMAGES));
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.IconWidth(), 16);
  EXPECT_EQ(menu.IconHeight(), 16);
  // The top level stays text; the drop-downs are owner-drawn.
  char text[64] = {};
  menu.GetMenuString(0, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "\xce\xc4\xbc\xfe(&F)");  // 文件(&F)

  CIconMenu* file = menu.GetSubIconMenu(0);
  ASSERT_NE(file, nullptr);
  struct Expected {
    int position;
    UINT command;
    bool icon;
  } const items[] = {{0, ID_OPEN_PARTITION, true}, {1, ID_DEEP_SCAN, false},     {2, ID_OPEN_IMAGE, true},
                     {3, ID_STOP_OPERATION, true}, {5, ID_RECOVER, true},         {6, ID_STOP_RECOVERY, true},
                     {8, ID_APP_EXIT, false}};
  for (const Expected& item : items) {
    const CIconMenuItem* record = RecordAt(file->GetSafeHmenu(), item.position);
    ASSERT_NE(record, nullptr) << item.position;
    EXPECT_EQ(record->m_command, item.command);
    EXPECT_EQ(record->m_icon != nullptr, item.icon) << item.position;
  }
  EXPECT_EQ(RecordAt(file->GetSafeHmenu(), 4), nullptr);  // a separator
  EXPECT_EQ(RecordAt(file->GetSafeHmenu(), 0)->m_text, "\xb4\xf2\xbf\xaa\xb7\xd6\xc7\xf8(&O)\tF5");  // 打开分区(&O)\tF5
  // The main window is hooked for the menu bar's measuring and keys.
  EXPECT_EQ(CSubclassWnd::FindHook(m_host.m_hWnd), &menu.Hook());
}

TEST_F(IconMenuTest, EveryItemOfEachDropDownIsMeasuredAndDrawn) {
  CIconMenu menu;
  ASSERT_TRUE(menu.Load(IDR_MAINFRAME, IDR_MENU_IMAGES));
  for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
    SCOPED_TRACE(position);
    CIconMenu* popup = menu.GetSubIconMenu(position);
    ASSERT_NE(popup, nullptr);
    CMenuSpy spy;
    EXPECT_EQ(Track(popup, spy), 0);
    EXPECT_LT(spy.m_ticks, kGiveUpTicks);
    EXPECT_FALSE(spy.m_expected.empty());
    EXPECT_EQ(spy.m_measured, spy.m_expected);
    EXPECT_EQ(spy.m_drawn, spy.m_expected);
    for (UINT height : spy.m_heights) EXPECT_EQ(height, 16u + 4u);
  }
}

TEST_F(IconMenuTest, MnemonicKeysChooseTheirCommand) {
  struct Case {
    int popup;
    std::vector<char> keys;
    int command;
  } const cases[] = {
      {0, {'o'}, ID_OPEN_PARTITION},
      {0, {'R'}, ID_RECOVER},             // either case
      {0, {'d'}, ID_DEEP_SCAN},
      {0, {'i'}, ID_OPEN_IMAGE},
      {0, {'q', 'x'}, ID_APP_EXIT},       // a letter of no item is ignored
      {1, {'d'}, ID_SHOW_DELETED_ONLY},
      {1, {'s'}, ID_VIEW_STATUS_BAR},
      {2, {'a'}, ID_APP_ABOUT},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.command);
    CIconMenu menu;
    ASSERT_TRUE(menu.Load(IDR_MAINFRAME, IDR_MENU_IMAGES));
    CMenuSpy spy;
    spy.m_keys = test.keys;
    EXPECT_EQ(Track(menu.GetSubIconMenu(test.popup), spy), test.command);
  }
}

TEST(MnemonicItemTest, FindsTheItemOfAKey) {
  const std::vector<std::string> texts = {
      "\xce\xc4\xbc\xfe(&F)",  // 文件(&F)
      "A&&B &Copy\tCtrl+C",    // "&&" is a plain ampersand
      "",                       // a separator
      "&\xce\xc4x",             // a double-byte mnemonic
      "Open (&O)"};
  struct Case {
    UINT character;
    int position;
  } const cases[] = {{'f', 0}, {'F', 0}, {'c', 1}, {'b', -1}, {0xcec4, 3}, {'o', 4}, {'z', -1}, {'&', -1}};
  for (const Case& test : cases) {
    EXPECT_EQ(FindMnemonicItem(texts, test.character), test.position) << test.character;
  }
}

TEST_F(IconMenuTest, MenuCharOutsideAPopupIsIgnored) {
  CIconMenu menu;
  ASSERT_TRUE(menu.Load(IDR_MAINFRAME, IDR_MENU_IMAGES));
  CIconMenu* file = menu.GetSubIconMenu(0);
  EXPECT_EQ(file->OnMenuChar('o', MF_POPUP), MAKELRESULT(0, MNC_EXECUTE));
  EXPECT_EQ(file->OnMenuChar('r', MF_POPUP), MAKELRESULT(5, MNC_EXECUTE));
  EXPECT_EQ(file->OnMenuChar('o', 0), 0);
}

TEST_F(IconMenuTest, DestroyingAContextMenuUnhooksItsOwner) {
  {
    CIconMenu menu;
    ASSERT_TRUE(menu.Load(IDR_LIST_MENU, IDR_MENU_IMAGES));
    CIconMenu* popup = menu.GetSubIconMenu(0);
    ASSERT_NE(popup, nullptr);
    const CIconMenuItem* recover = RecordAt(popup->GetSafeHmenu(), 0);
    ASSERT_NE(recover, nullptr);
    EXPECT_EQ(recover->m_command, static_cast<UINT>(ID_RECOVER));
    EXPECT_NE(recover->m_icon, nullptr);
    CMenuSpy spy;
    EXPECT_EQ(Track(popup, spy), 0);
    EXPECT_EQ(spy.m_drawn.size(), 1u);
  }
  EXPECT_EQ(CSubclassWnd::FindHook(m_host.m_hWnd), nullptr);
}

// DrawItem into a 24-bit bitmap, for its pixels.
class DrawnItem {
 public:
  DrawnItem(CIconMenu& menu, const CIconMenuItem* record, UINT state, int width, int height)
      : m_dc(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_previous = ::SelectObject(m_dc, m_bitmap);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemState = state;
    item.hDC = m_dc;
    item.rcItem = {0, 0, width, height};
    item.itemData = reinterpret_cast<ULONG_PTR>(record);
    menu.DrawItem(&item);
  }
  ~DrawnItem() {
    ::SelectObject(m_dc, m_previous);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
};

TEST_F(IconMenuTest, CheckedItemWithoutIconShowsTheTick) {
  CIconMenu menu;
  CIconMenuItem record(1, MFT_STRING, "");
  DrawnItem drawn(menu, &record, ODS_CHECKED, 120, 20);
  // Origin (3 + 3, 20 / 2 - 4).
  const COLORREF tick = ::GetSysColor(COLOR_MENUTEXT);
  const COLORREF menuColour = ::GetSysColor(COLOR_MENU);
  for (POINT pixel : {POINT{0, 2}, POINT{2, 6}, POINT{6, 0}, POINT{3, 5}}) {
    EXPECT_EQ(drawn.At(6 + pixel.x, 6 + pixel.y), tick) << pixel.x << "," << pixel.y;
  }
  for (POINT pixel : {POINT{1, 0}, POINT{6, 4}, POINT{0, 6}}) {
    EXPECT_EQ(drawn.At(6 + pixel.x, 6 + pixel.y), menuColour) << pixel.x << "," << pixel.y;
  }
}

TEST_F(IconMenuTest, SeparatorIsHalfAMenuBarWithAnEtchedLine) {
  CIconMenu menu;
  MEASUREITEMSTRUCT measure = {};
  measure.CtlType = ODT_MENU;
  menu.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 0u);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2));

  DrawnItem drawn(menu, nullptr, 0, 100, 10);
  EXPECT_EQ(drawn.At(50, 5), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(drawn.At(50, 6), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(drawn.At(1, 5), ::GetSysColor(COLOR_MENU));  // 2 pixels in from each side
  EXPECT_EQ(drawn.At(50, 2), ::GetSysColor(COLOR_MENU));
}

}  // namespace
}  // namespace restavo
