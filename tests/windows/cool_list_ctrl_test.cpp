// CCoolListCtrl on a real list view, driven through CCoolListView: sorting
// by header clicks, selection kept across a sort, type-ahead, hideable
// columns, display requests, item ownership and the layout saved to the
// registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/application_settings.h"
#include "settings/registry_storage.h"
#include "settings_registry_test.h"
#include "windows/cool_list_test_host.h"
#include "winlib/menu.h"

namespace restavo {
namespace test {

// Counts CTestListItem objects alive at any time; TearDown requires it to be back at 0.
int CTestListItem::s_live = 0;

namespace {

// Code page 936 names: 文档.txt, 照片.jpg, 音乐, 报告.doc.
const char kDocument[] = "\xce\xc4\xb5\xb5.txt";
const char kPhoto[] = "\xd5\xd5\xc6\xac.jpg";
const char kMusic[] = "\xd2\xf4\xc0\xd6";
const char kReport[] = "\xb1\xa8\xb8\xe6.doc";

// Each row gives a name, a size, a date as yyyymmdd and a kind. The vector is built once and
// shared by every test.
const std::vector<TestRow>& SampleRows() {
  static const std::vector<TestRow> rows = {
      {"Beta", 4000, 20200101, "txt"},   {kDocument, 55, 20230510, "txt"}, {"apple", 20, 20190301, "doc"},
      {kPhoto, 123456, 20221111, "jpg"}, {"Alpha", 300, 20210105, "txt"},  {kMusic, 0, 20180707, "dir"},
      {kReport, 999, 20240229, "doc"},
  };
  return rows;
}

std::vector<std::string> Reversed(std::vector<std::string> names) {
  std::reverse(names.begin(), names.end());
  return names;
}

class CoolListTest : public ::testing::Test {
 protected:
  // When the host cannot make its windows, the test is skipped, not failed.
  void SetUp() override {
    m_host.reset(new CListTestHost());
    if (!m_host->Ready()) GTEST_SKIP() << "no display: no window can be created";
  }
  void TearDown() override {
    // The host is destroyed before the count is read, so the list has deleted its rows by then.
    m_host.reset();
    EXPECT_EQ(0, CTestListItem::s_live) << "the list leaked or lost row objects";
  }

  CCoolListCtrl& List() { return m_host->List(); }

  // The position of the header item that shows an arrow, -1 for none; its
  // bitmap in `bitmap`.
  int ArrowPosition(HBITMAP* bitmap = nullptr) {
    // Walks every header item and reads its format and bitmap. Only items flagged HDF_BITMAP
    // count, and a second such item fails the test.
    const int count = Header_GetItemCount(m_host->Header());
    int found = -1;
    for (int position = 0; position < count; ++position) {
      HDITEMA item = {};
      item.mask = HDI_FORMAT | HDI_BITMAP;
      ::SendMessageA(m_host->Header(), HDM_GETITEMA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
      if ((item.fmt & HDF_BITMAP) == 0) continue;
      EXPECT_EQ(-1, found) << "two header items show an arrow";
      found = position;
      if (bitmap != nullptr) *bitmap = item.hbm;
    }
    return found;
  }

  std::unique_ptr<CListTestHost> m_host;
};

// In this control, order -1 is ascending and 1 descending. Names sort with letters in either case
// together (Alpha, apple, Beta), then the code page 936 names by byte value. The first click on a
// new column gives -1, and a second click on the same header gives 1.
TEST_F(CoolListTest, HeaderClicksSortEachColumnBothWaysWithTheArrow) {
  List().SetResourceInstance(::GetModuleHandleA(nullptr));
  ASSERT_TRUE(List().SetSortImages(IDB_TEST_SORT_DESCENDING, IDB_TEST_SORT_ASCENDING));
  m_host->Fill(SampleRows());

  const std::vector<std::string> byName = {"Alpha", "apple", "Beta", kReport, kDocument, kMusic, kPhoto};
  const std::vector<std::string> bySize = {kMusic, "apple", kDocument, "Alpha", kReport, "Beta", kPhoto};
  const std::vector<std::string> byDate = {kMusic, "apple", "Beta", "Alpha", kPhoto, kDocument, kReport};
  struct Click {
    int position;
    int column;
    int order;
    std::vector<std::string> names;
  };
  // Starting from column 0 ascending: a new column keeps the order, the
  // sorted column's header reverses it.
  const Click clicks[] = {
      {kSizeColumn, kSizeColumn, -1, bySize},          {kSizeColumn, kSizeColumn, 1, Reversed(bySize)},
      {kDateColumn, kDateColumn, 1, Reversed(byDate)}, {kDateColumn, kDateColumn, -1, byDate},
      {kNameColumn, kNameColumn, -1, byName},          {kNameColumn, kNameColumn, 1, Reversed(byName)},
  };
  HBITMAP arrowOfOrder[2] = {};
  for (const Click& click : clicks) {
    SCOPED_TRACE("click on position " + std::to_string(click.position));
    m_host->ClickHeader(click.position);
    EXPECT_EQ(click.column, List().GetSortColumn());
    EXPECT_EQ(click.order, List().GetSortOrder());
    EXPECT_EQ(click.names, m_host->Names());
    HBITMAP arrow = nullptr;
    EXPECT_EQ(click.position, ArrowPosition(&arrow));
    EXPECT_NE(nullptr, arrow);
    // Slot 0 holds the bitmap first seen for order 1, slot 1 the one for -1. Later clicks must
    // show the same bitmap for the same order, and the two orders must differ.
    HBITMAP& known = arrowOfOrder[click.order == 1 ? 0 : 1];
    if (known == nullptr) known = arrow;
    EXPECT_EQ(known, arrow) << "each order keeps its own arrow";
  }
  EXPECT_NE(arrowOfOrder[0], arrowOfOrder[1]);
}

TEST_F(CoolListTest, ArrowsThatCannotBeLoadedAreSkipped) {
  // Neither id loads an image, so SetSortImages fails. Sorting still works with no arrow: by size
  // ascending, kMusic with size 0 comes first.
  EXPECT_FALSE(List().SetSortImages(9998, 9999));
  m_host->Fill(SampleRows());
  m_host->ClickHeader(kSizeColumn);
  EXPECT_EQ(-1, ArrowPosition());
  EXPECT_EQ(kMusic, m_host->Names().front());
}

TEST_F(CoolListTest, SelectionAndFocusFollowTheirRowsAcrossASort) {
  m_host->Fill(SampleRows());
  HWND list = m_host->ListWindow();
  // Beta is selected, and kDocument is selected and focused. After each sort, Selected lists them
  // in display order: descending by size (order 1) puts Beta (4000) before kDocument (55).
  ListView_SetItemState(list, m_host->IndexOf("Beta"), LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(list, m_host->IndexOf(kDocument), LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);

  for (int order : {1, -1}) {
    SCOPED_TRACE(order);
    List().SetSortColumn(kSizeColumn);
    List().SetSortOrder(order);
    const std::vector<std::string> expected =
        order == 1 ? std::vector<std::string>{"Beta", kDocument} : std::vector<std::string>{kDocument, "Beta"};
    EXPECT_EQ(expected, m_host->Selected());
    EXPECT_EQ(kDocument, m_host->Focused());
    EXPECT_EQ(2u, ListView_GetSelectedCount(list));
  }
}

TEST_F(CoolListTest, SortedAdditionGivesTheOrderOfAFullSort) {
  for (int column : {kNameColumn, kSizeColumn, kDateColumn}) {
    for (int order : {1, -1}) {
      SCOPED_TRACE("column " + std::to_string(column) + " order " + std::to_string(order));
      List().RemoveAllItems();
      List().SetSortColumn(column);
      List().SetSortOrder(order);
      // The true argument inserts each row at its sorted place, so a full SortList afterwards must
      // not move anything.
      for (const TestRow& row : SampleRows()) List().AddItemObject(new CTestListItem(row), true);
      const std::vector<std::string> added = m_host->Names();
      List().SortList();
      EXPECT_EQ(m_host->Names(), added);
      EXPECT_EQ(static_cast<int>(SampleRows().size()), ListView_GetItemCount(m_host->ListWindow()));
    }
  }
}

// m_now adds up: A at 0 ms picks Alpha; A again at 100 steps to the next match, apple; P at 200
// lengthens the prefix to "AP". B comes at 500, half a second after the first key, so a new prefix
// starts. A at 1100 searches past Beta and wraps to Alpha.
TEST_F(CoolListTest, TypeAheadSelectsByPrefixWithinHalfASecond) {
  // Sorted by name: Alpha, apple, Beta, then the Chinese names.
  m_host->Fill(SampleRows());
  List().SortList();
  CFakeTypeAheadInput& input = m_host->Input();
  struct Step {
    const char* what;
    WPARAM key;
    DWORD afterMs;  // since the previous step
    const char* selected;
    const char* prefix;
  };
  const Step steps[] = {
      {"first key", 'A', 0, "Alpha", "A"},
      {"same letter steps on", 'A', 100, "apple", "A"},
      {"second letter lengthens the prefix", 'P', 100, "apple", "AP"},
      {"half a second after the first key a new prefix starts", 'B', 300, "Beta", "B"},
      {"the walk wraps round to the top", 'A', 600, "Alpha", "A"},
      // Their codes are those of "q" and "a", but they are no letter keys.
      {"a function key is ignored", VK_F2, 10, "Alpha", "A"},
      {"a keypad key is ignored", VK_NUMPAD1, 10, "Alpha", "A"},
      {"no match keeps the selection and empties the prefix", 'Z', 10, "Alpha", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    input.m_now += step.afterMs;
    m_host->PressKey(step.key);
    EXPECT_EQ(std::vector<std::string>{step.selected}, m_host->Selected());
    EXPECT_EQ(step.selected, m_host->Focused());
    EXPECT_EQ(step.prefix, List().GetTypeAheadPrefix());
  }
}

TEST_F(CoolListTest, TypeAheadTimerEndsThePrefixAndModifiersAreIgnored) {
  m_host->Fill(SampleRows());
  List().SortList();
  m_host->PressKey('A');
  ASSERT_EQ("A", List().GetTypeAheadPrefix());
  // The timer's expiry, as the view receives it.
  ::SendMessageA(m_host->ListWindow(), WM_TIMER, kTypeAheadTimer, 0);
  EXPECT_EQ("", List().GetTypeAheadPrefix());
  m_host->PressKey('A');  // a new prefix, so the search starts after Alpha again
  EXPECT_EQ(std::vector<std::string>{"apple"}, m_host->Selected());

  ::SendMessageA(m_host->ListWindow(), WM_TIMER, kTypeAheadTimer, 0);
  // With a modifier held, B neither starts a prefix nor moves the selection.
  m_host->Input().m_modifierDown = true;
  m_host->PressKey('B');
  EXPECT_EQ("", List().GetTypeAheadPrefix());
  EXPECT_EQ(std::vector<std::string>{"apple"}, m_host->Selected());
}

TEST_F(CoolListTest, TypeAheadOnAnEmptyListOnlyCollectsThePrefix) {
  // With no rows, a key only records the prefix, and a header click still sets the sort column.
  m_host->PressKey('Q');
  EXPECT_EQ("Q", List().GetTypeAheadPrefix());
  m_host->ClickHeader(kSizeColumn);
  EXPECT_EQ(kSizeColumn, List().GetSortColumn());
}

TEST(CoolListPrefixTest, MatchesLettersInEitherCaseAndDoubleByteCharactersWhole) {
  struct Case {
    const char* text;
    const char* prefix;
    bool matches;
  };
  // Letters compare in either case, and a prefix longer than the text or a non-empty prefix
  // against empty text fails. A code page 936 lead byte such as 0xCE joins the byte after it into
  // one character, so that byte is never matched alone.
  const Case cases[] = {
      {"apple", "AP", true},     {"Apple", "ap", true},      {"ap", "APP", false},
      {"b apple", "B ", true},   {"2021", "20", true},       {"", "A", false},
      {kDocument, "\xce\xc4", true},
      // 0xCE 0x41 is one character whose second byte is "A": no match for "A".
      {"\xce\x41pple", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, TextBeginsWithPrefix(c.text, c.prefix)) << c.text << " / " << c.prefix;
  }
}

TEST_F(CoolListTest, HiddenColumnsComeBackWithTheirWidthAndTheArrow) {
  List().SetResourceInstance(::GetModuleHandleA(nullptr));
  ASSERT_TRUE(List().SetSortImages(IDB_TEST_SORT_DESCENDING, IDB_TEST_SORT_ASCENDING));
  m_host->Fill(SampleRows());
  HWND list = m_host->ListWindow();
  // The width is set before hiding so the test can check that showing the column again restores
  // 123.
  ListView_SetColumnWidth(list, kDateColumn, 123);
  List().SetSortColumn(kDateColumn);
  ASSERT_EQ(kDateColumn, ArrowPosition());

  // The menu: one item per column, checked while shown, the first grayed.
  CMenu menu;
  ASSERT_TRUE(List().BuildHeaderMenu(menu));
  ASSERT_EQ(4, menu.GetMenuItemCount());
  for (UINT column = 0; column < 4; ++column) {
    // Menu commands are ID_HEADER_COLUMN_FIRST plus the column number. The name column is grayed
    // because it cannot be hidden.
    const UINT state = menu.GetMenuState(ID_HEADER_COLUMN_FIRST + column, MF_BYCOMMAND);
    EXPECT_EQ(MF_CHECKED, state & MF_CHECKED) << column;
    EXPECT_EQ(column == 0 ? static_cast<UINT>(MF_GRAYED) : 0u, state & MF_GRAYED) << column;
  }
  menu.Destroy();

  // Hiding the sorted date column takes its arrow; the kind column moves up.
  ASSERT_TRUE(List().ApplyHeaderMenuCommand(ID_HEADER_COLUMN_FIRST + kDateColumn));
  EXPECT_FALSE(List().IsColumnVisible(kDateColumn));
  EXPECT_EQ(3, Header_GetItemCount(m_host->Header()));
  EXPECT_EQ(-1, ArrowPosition());
  // With the date hidden, header position 2 holds the kind column, so the kind text "txt" shows
  // there.
  EXPECT_EQ("txt", m_host->ShownText(m_host->IndexOf("Beta"), 2));
  ASSERT_TRUE(List().BuildHeaderMenu(menu));
  EXPECT_EQ(0u, menu.GetMenuState(ID_HEADER_COLUMN_FIRST + kDateColumn, MF_BYCOMMAND) & MF_CHECKED);
  menu.Destroy();

  // A click on the kind column's header sorts by kind, not by the hidden date.
  m_host->ClickHeader(2);
  EXPECT_EQ(kKindColumn, List().GetSortColumn());
  List().SetSortColumn(kDateColumn);
  EXPECT_EQ(-1, ArrowPosition());

  ASSERT_TRUE(List().ApplyHeaderMenuCommand(ID_HEADER_COLUMN_FIRST + kDateColumn));
  EXPECT_TRUE(List().IsColumnVisible(kDateColumn));
  EXPECT_EQ(4, Header_GetItemCount(m_host->Header()));
  EXPECT_EQ(123, ListView_GetColumnWidth(list, kDateColumn));
  // The stored date 20200101 is shown as "2020-01-01" once the column is back.
  EXPECT_EQ("2020-01-01", m_host->ShownText(m_host->IndexOf("Beta"), kDateColumn));
  EXPECT_EQ(kDateColumn, ArrowPosition());

  // The first column stays; commands that are no column are ignored.
  List().ShowColumn(kNameColumn, true);
  EXPECT_FALSE(List().ApplyHeaderMenuCommand(ID_HEADER_COLUMN_FIRST + 4));
  EXPECT_FALSE(List().ApplyHeaderMenuCommand(ID_HEADER_COLUMN_LAST + 1));
  EXPECT_EQ(4, Header_GetItemCount(m_host->Header()));
}

// What the menu-watching timer saw of the pop-up menu that was open.
struct OpenMenuSeen {
  // -1 means no pop-up menu was seen while the timer ran.
  int items = -1;
  bool firstGrayed = false;
  bool kindChecked = false;
};
OpenMenuSeen g_openMenu;

// Runs inside the menu's modal loop: notes the open menu, then closes it.
void CALLBACK NoteAndCloseOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  constexpr UINT kGetMenuOfWindow = 0x01E1;  // MN_GETHMENU
  // "#32768" is the system class of pop-up menu windows. The message returns the menu the window
  // shows, so its items can be read while it is open.
  if (HWND popup = ::FindWindowA("#32768", nullptr)) {
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, kGetMenuOfWindow, 0, 0));
    g_openMenu.items = ::GetMenuItemCount(menu);
    g_openMenu.firstGrayed = (::GetMenuState(menu, ID_HEADER_COLUMN_FIRST, MF_BYCOMMAND) & MF_GRAYED) != 0;
    g_openMenu.kindChecked =
        (::GetMenuState(menu, ID_HEADER_COLUMN_FIRST + kKindColumn, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  ::EndMenu();
}

TEST_F(CoolListTest, RightClickOnTheHeaderOpensTheColumnMenu) {
  struct Case {
    const char* where;
    bool onHeader;
  };
  for (const Case& c : {Case{"header", true}, Case{"entry area", false}}) {
    SCOPED_TRACE(c.where);
    HWND target = c.onHeader ? m_host->Header() : m_host->ListWindow();
    RECT rect;
    ::GetWindowRect(c.onHeader ? m_host->Header() : m_host->ListWindow(), &rect);
    // The header is hit in its middle, and the entry area 20 pixels above the list's bottom edge.
    POINT at = {(rect.left + rect.right) / 2, c.onHeader ? (rect.top + rect.bottom) / 2 : rect.bottom - 20};
    // The menu opens where the message says the mouse was: posted messages
    // carry the cursor position of their posting.
    ASSERT_TRUE(::SetCursorPos(at.x, at.y));
    ::ScreenToClient(target, &at);
    g_openMenu = OpenMenuSeen();
    // A thread timer with no window fires from message dispatch, and that includes the menu's
    // modal loop. There the callback notes the menu and calls EndMenu, so the pump below returns.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, NoteAndCloseOpenMenu);
    ::PostMessageA(target, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    ::KillTimer(nullptr, timer);
    if (c.onHeader) {
      EXPECT_EQ(4, g_openMenu.items);
      EXPECT_TRUE(g_openMenu.firstGrayed);
      EXPECT_TRUE(g_openMenu.kindChecked);
    } else {
      // A right click in the entry area opens no column menu, so the callback never fills
      // g_openMenu.
      EXPECT_EQ(-1, g_openMenu.items);
    }
    EXPECT_EQ(4, Header_GetItemCount(m_host->Header())) << "a closed menu changes no column";
  }
}

TEST_F(CoolListTest, DisplayRequestsAnswerFromTheRowObjects) {
  m_host->Fill({{"Beta", 4000, 20200101, "txt"}, {kDocument, 55, 20230510, "txt"}});
  EXPECT_EQ("4000", m_host->ShownText(0, kSizeColumn));
  EXPECT_EQ("2023-05-10", m_host->ShownText(1, kDateColumn));
  EXPECT_EQ(kDocument, m_host->ShownText(1, kNameColumn));
  // A short buffer gets what fits, never half a double-byte character.
  EXPECT_EQ("Be", m_host->ShownText(0, kNameColumn, 3));
  EXPECT_EQ("\xce\xc4", m_host->ShownText(1, kNameColumn, 4));

  // An entry beyond the count: empty text, image 0.
  char text[16] = "stale";
  NMLVDISPINFOA request = {};
  request.hdr.code = LVN_GETDISPINFOA;
  request.item.mask = LVIF_TEXT | LVIF_IMAGE;
  // Item 5 lies past the two rows, so the stale text must be emptied and the image reset to 0.
  request.item.iItem = 5;
  request.item.iImage = 7;
  request.item.pszText = text;
  request.item.cchTextMax = sizeof(text);
  LRESULT result = 1;
  List().OnGetDispInfo(&request.hdr, &result);
  EXPECT_EQ(0, result);
  EXPECT_STREQ("", text);
  EXPECT_EQ(0, request.item.iImage);
}

TEST_F(CoolListTest, TheListOwnsItsRowObjects) {
  m_host->Fill(SampleRows());
  EXPECT_EQ(7, CTestListItem::s_live);
  CCoolListItem* first = List().GetItemObject(0);
  // Setting the same pointer again must not delete it. Replacing a row deletes the old object, so
  // the count stays at 7 after the new one is added.
  List().SetItemObject(0, first);  // the same object stays
  EXPECT_EQ(7, CTestListItem::s_live);
  List().SetItemObject(0, new CTestListItem({"Gamma", 1, 20000101, "txt"}));
  EXPECT_EQ(7, CTestListItem::s_live);
  EXPECT_STREQ("Gamma", static_cast<CTestListItem*>(List().GetItemObject(0))->Name());

  // An insertion beyond the end leaves empty slots that nothing trips over.
  List().InsertItemObject(9, new CTestListItem({"Far", 1, 20000101, "txt"}));
  EXPECT_EQ(10, List().GetCount());
  EXPECT_EQ("", m_host->ShownText(8, kNameColumn));
  List().SortList();
  m_host->PressKey('F');
  EXPECT_EQ(std::vector<std::string>{"Far"}, m_host->Selected());

  // The view's window going deletes every row.
  m_host->Close();
  EXPECT_EQ(0, CTestListItem::s_live);
}

TEST_F(CoolListTest, ViewCommandsChangeTheTypeAndMarkTheMenu) {
  // Records what the update handler asks for, so DoUpdate's result can be checked per command.
  struct FakeCmdUI : CCmdUI {
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int state) override { checked = state; }
    bool enabled = false;
    int checked = -1;
  };
  m_host->Fill(SampleRows());
  ::SendMessageA(m_host->ListWindow(), WM_COMMAND, ID_LIST_VIEW_LIST, 0);
  EXPECT_EQ(static_cast<DWORD>(LVS_LIST), List().GetViewType());
  // The loop assumes the view ids from small icon to details are numbered in a row.
  for (UINT id = ID_LIST_VIEW_SMALLICON; id <= ID_LIST_VIEW_DETAILS; ++id) {
    FakeCmdUI update;
    update.m_nID = id;
    ASSERT_TRUE(update.DoUpdate(&m_host->View(), true)) << id;
    EXPECT_TRUE(update.enabled);
    EXPECT_EQ(id == ID_LIST_VIEW_LIST ? 1 : 0, update.checked) << id;
  }

  EXPECT_TRUE(List().HandleListCommand(ID_LIST_VIEW_DETAILS));
  EXPECT_EQ(static_cast<DWORD>(LVS_REPORT), List().GetViewType());
  EXPECT_TRUE(List().HandleListCommand(ID_LIST_SORT_COLUMN_FIRST + kSizeColumn));
  EXPECT_TRUE(List().HandleListCommand(ID_LIST_SORT_DESCENDING));
  // Descending by size puts kPhoto, the largest at 123456, first.
  EXPECT_EQ(kPhoto, m_host->Names().front());
  EXPECT_FALSE(List().HandleListCommand(ID_LIST_SORT_COLUMN_FIRST + 4));
  EXPECT_FALSE(List().HandleListCommand(1));

  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id : {ID_LIST_VIEW_DETAILS, ID_LIST_VIEW_LIST, ID_LIST_SORT_ASCENDING, ID_LIST_SORT_DESCENDING,
                  ID_LIST_SORT_COLUMN_FIRST, ID_LIST_SORT_COLUMN_FIRST + 1}) {
    menu.AppendMenu(MF_STRING, id, "x");
  }
  // CheckListMenu checks only the items that match the current view type, sort order and sort
  // column. Here that is details, descending and column 1, the size column.
  m_host->View().CheckListMenu(&menu);
  auto checked = [&](UINT id) { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  EXPECT_TRUE(checked(ID_LIST_VIEW_DETAILS));
  EXPECT_FALSE(checked(ID_LIST_VIEW_LIST));
  EXPECT_TRUE(checked(ID_LIST_SORT_DESCENDING));
  EXPECT_FALSE(checked(ID_LIST_SORT_ASCENDING));
  EXPECT_TRUE(checked(ID_LIST_SORT_COLUMN_FIRST + 1));
  EXPECT_FALSE(checked(ID_LIST_SORT_COLUMN_FIRST));
  menu.Destroy();

  ::SendMessageA(m_host->ListWindow(), WM_COMMAND, ID_LIST_SELECT_ALL, 0);
  EXPECT_EQ(7u, ListView_GetSelectedCount(m_host->ListWindow()));
}

// The layout goes through the window-layout key's "FLC" entry into the
// registry and comes back into a new control, as across a restart.
class CoolListLayoutTest : public SettingsRegistryTest {};

// The first block hides the size column, sorts by date, sets widths and the header order, and
// saves through GetColumnState and TransferOne. A second host loads those settings and must show
// the same layout.
TEST_F(CoolListLayoutTest, SavedLayoutIsRestoredIntoANewControl) {
  {
    CListTestHost host;
    if (!host.Ready()) GTEST_SKIP() << "no display: no window can be created";
    CRegistryStorage storage;
    LoadApplicationSettings(storage);
    HWND list = host.ListWindow();
    ListView_SetColumnWidth(list, kNameColumn, 210);
    ListView_SetColumnWidth(list, kSizeColumn, 77);
    ListView_SetColumnWidth(list, kKindColumn, 66);
    host.List().ShowColumn(kSizeColumn, false);
    host.List().SetSortColumn(kDateColumn);
    host.List().SetSortOrder(1);
    int order[3] = {2, 0, 1};  // kind, name, date
    ASSERT_TRUE(Header_SetOrderArray(host.Header(), 3, order));

    ASSERT_TRUE(host.View().GetColumnState(g_guiSettings.m_listState));
    EXPECT_EQ(0u, g_guiSettings.TransferOne(true, &g_guiSettings.m_listState));
    // The storage object belongs to this block, so both global pointers are cleared before it is
    // destroyed at the block's end.
    g_guiSettings.m_storage = nullptr;
    g_appSettings.m_storage = nullptr;
  }
  EXPECT_EQ(77u, ReadStored(RestavoKey("GUI\\FLC"), "width1").Dword());
  EXPECT_EQ(0u, ReadStored(RestavoKey("GUI\\FLC"), "vis1").Dword());

  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  CListTestHost host;
  ASSERT_TRUE(host.Ready());
  ASSERT_EQ(4, g_guiSettings.m_listState.m_columnCount);
  ASSERT_TRUE(host.View().SetColumnState(g_guiSettings.m_listState));
  g_guiSettings.m_storage = nullptr;
  g_appSettings.m_storage = nullptr;

  EXPECT_FALSE(host.List().IsColumnVisible(kSizeColumn));
  EXPECT_EQ(3, Header_GetItemCount(host.Header()));
  HWND list = host.ListWindow();
  // With size hidden, list column 2 is the kind column, which was saved 66 wide.
  EXPECT_EQ(210, ListView_GetColumnWidth(list, 0));
  EXPECT_EQ(66, ListView_GetColumnWidth(list, 2));
  EXPECT_EQ(kDateColumn, host.List().GetSortColumn());
  EXPECT_EQ(1, host.List().GetSortOrder());
  int order[3] = {};
  ASSERT_TRUE(Header_GetOrderArray(host.Header(), 3, order));
  EXPECT_EQ(2, order[0]);
  EXPECT_EQ(0, order[1]);
  EXPECT_EQ(1, order[2]);

  // The hidden column comes back with the width it had when it was hidden.
  host.List().ShowColumn(kSizeColumn, true);
  EXPECT_EQ(77, ListView_GetColumnWidth(list, kSizeColumn));
}

TEST_F(CoolListLayoutTest, AnUnusableSavedLayoutLeavesTheDefaultColumns) {
  // A column count of 65 is rejected on load, leaving 0 columns. SetColumnState then keeps the
  // four default columns, with the first 180 wide.
  PlantDword(RestavoKey("GUI\\FLC"), "CS", 65);
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  g_guiSettings.m_storage = nullptr;
  g_appSettings.m_storage = nullptr;
  EXPECT_EQ(0, g_guiSettings.m_listState.m_columnCount);

  CListTestHost host;
  if (!host.Ready()) GTEST_SKIP() << "no display: no window can be created";
  host.View().SetColumnState(g_guiSettings.m_listState);
  EXPECT_EQ(4, Header_GetItemCount(host.Header()));
  EXPECT_EQ(180, ListView_GetColumnWidth(host.ListWindow(), 0));
}

TEST_F(CoolListLayoutTest, ADamagedHeaderOrderIsNotApplied) {
  const std::string section = RestavoKey("GUI\\FLC");
  PlantDword(section, "CS", 4);
  int32_t order[CCoolListState::kMaxColumns];
  // Every entry names item 2. An order with duplicates must be dropped, so the header keeps the
  // order 0, 1, 2, 3.
  std::fill(std::begin(order), std::end(order), 2);  // item 2 four times
  PlantValue(section, "OA", REG_BINARY, order, sizeof(order));
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  g_guiSettings.m_storage = nullptr;
  g_appSettings.m_storage = nullptr;
  ASSERT_EQ(4, g_guiSettings.m_listState.m_columnCount);

  CListTestHost host;
  if (!host.Ready()) GTEST_SKIP() << "no display: no window can be created";
  host.View().SetColumnState(g_guiSettings.m_listState);
  int shown[4] = {};
  ASSERT_TRUE(Header_GetOrderArray(host.Header(), 4, shown));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i, shown[i]);
  EXPECT_EQ(50, ListView_GetColumnWidth(host.ListWindow(), kSizeColumn)) << "a missing width loads as 50";
}

}  // namespace
}  // namespace test
}  // namespace restavo
