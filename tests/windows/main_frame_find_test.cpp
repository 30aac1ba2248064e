// The name search in the real main window on the NTFS sample: which folder
// and row each F3 lands on, for a table of search texts (ASCII, Chinese,
// wildcards, whole names, case, the deleted-only filter on and off), the
// message at the end and the wrap to the first match; the dialog's three
// options in the registry after exit; the menu items and their keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/files_list_view.h"
#include "app/find_dialog.h"
#include "app/main_frame.h"
#include "platform/resource_strings.h"
#include "resource.h"
#include "settings/application_settings.h"
#include "windows/main_frame_harness.h"
#include "windows/settings_registry_test.h"

namespace restavo {
namespace test {
namespace {

// Names in code page 936, as the window holds them.
#define NEW_FOLDER "\xd0\xc2\xbd\xa8\xce\xc4\xbc\xfe\xbc\xd0"     // 新建文件夹
#define CHINESE_FILE "\xd6\xd0\xce\xc4\xce\xc4\xbc\xfe.txt"      // 中文文件.txt

// Where the window stands: the selected folder as a path of tree texts from
// its top-level item, and the one selected row of the list.
struct Stop {
  std::string folder;
  std::string row;
  bool operator==(const Stop& other) const { return folder == other.folder && row == other.row; }
};
std::ostream& operator<<(std::ostream& out, const Stop& stop) { return out << stop.folder << " : " << stop.row; }

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[1024] = {};
  TVITEMA entry = {};
  entry.mask = TVIF_TEXT | TVIF_HANDLE;
  entry.hItem = item;
  entry.pszText = text;
  entry.cchTextMax = sizeof(text);
  ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&entry));
  return text;
}

HTREEITEM TopLevelItem(HWND tree, const std::string& text) {
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    if (ItemText(tree, item) == text) return item;
  }
  return nullptr;
}

Stop Where(CFrameSession& session) {
  Stop stop;
  const HWND tree = session.TreeHandle();
  const HTREEITEM selected = TreeView_GetSelection(tree);
  for (HTREEITEM item = selected; item != nullptr; item = TreeView_GetParent(tree, item)) {
    stop.folder = stop.folder.empty() ? ItemText(tree, item) : ItemText(tree, item) + "/" + stop.folder;
  }
  const HWND list = session.ListHandle();
  EXPECT_EQ(session.Frame()->CurrentItemShown(), reinterpret_cast<TreeItem>(selected)) << "the list shows another folder";
  const int selectedRows = ListView_GetSelectedCount(list);
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (selectedRows == 1 && row >= 0) {
    char text[1024] = {};
    ListView_GetItemText(list, row, 0, text, sizeof(text));
    stop.row = text;
    // Scrolled into view.
    const int top = ListView_GetTopIndex(list);
    EXPECT_TRUE(row >= top && row < top + std::max(ListView_GetCountPerPage(list), 1)) << text;
  } else if (selectedRows > 1) {
    stop.row = std::to_string(selectedRows) + " rows";
  }
  return stop;
}

class MainFrameFind : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    m_drive = SampleDrive("NTFS");
    if (m_drive == 0) GTEST_SKIP() << "no NTFS sample mapped (tools/run-windows-tests.sh maps it)";
  }

  static void SetSearch(const std::string& text, bool wholeName, bool matchCase) {
    CSectionLock lock(g_appSettings.m_lock);
    g_appSettings.m_strLastSearchString = text;
    g_appSettings.m_bSearchMatchFullName = wholeName ? 1 : 0;
    g_appSettings.m_bSearchMatchCase = matchCase ? 1 : 0;
  }

  // The root folder shown, no row selected: where the user stands after a scan.
  static void StartAtTheRoot(CFrameSession& session) {
    HTREEITEM root = TopLevelItem(session.TreeHandle(), ".");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(session.ShowFolder(root));
    ListView_SetItemState(session.ListHandle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }

  char m_drive = 0;
  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameFind, EachF3LandsOnTheNextMatchThenTellsTheEndAndWraps) {
  const Stop dot1 = {".", "deleted.bin"};
  const Stop dropped = {"./keep/sub/dropped", "lost.bin"};
  const Stop deepest = {"$$folder_114/inner/deepest", "deep.bin"};
  struct Case {
    const char* text;
    bool wholeName;
    bool matchCase;
    bool deletedOnly;
    std::vector<Stop> stops;
  } const cases[] = {
      // Folders in tree order, each one's files in the list's order (by name).
      {"*.BIN", false, false, false,
       {dot1, {".", "fragmented.bin"}, {".", "interleaved.bin"}, {".", "nonresident.bin"}, {".", "sparse.bin"},
        dropped, {"./later", "child.bin"}, deepest}},
      {"*.bin", false, true, false,
       {dot1, {".", "fragmented.bin"}, {".", "interleaved.bin"}, {".", "nonresident.bin"}, {".", "sparse.bin"},
        dropped, {"./later", "child.bin"}, deepest}},
      {"*.BIN", false, true, false, {}},
      // Subfolders are rows of their parent's list, before its files.
      {"DEEP", false, false, false, {{"$$folder_114/inner", "deepest"}, deepest}},
      {"k*", false, false, false, {{".", "keep"}, {"./keep/sub", "kept.txt"}}},
      {"keep", true, false, false, {{".", "keep"}}},
      {"?EPT.TXT", false, false, false, {{"./keep/sub", "kept.txt"}}},
      {"a LONG", false, false, false, {{".", "A long file name.txt"}}},
      {"a LONG", false, true, false, {}},
      // Chinese names: parts, whole names, wildcards.
      {"\xd0\xc2\xbd\xa8", false, false, false, {{".", NEW_FOLDER}}},  // 新建
      {"\xd6\xd0\xce\xc4\xce\xc4\xbc\xfe.TXT", true, false, false, {{".", CHINESE_FILE}}},
      {"\xd6\xd0\xce\xc4\xce\xc4\xbc\xfe", true, false, false, {}},
      {"????.txt", false, false, false, {{".", "many.txt"}, {".", CHINESE_FILE}, {"./keep/sub", "kept.txt"}}},
      // The deleted-only filter: hidden files and detached branches are passed over.
      {"*.bin", false, false, true, {dot1, dropped, deepest}},
      {"txt", false, false, true, {{"$$folder_114", "shallow.txt"}}},
      {"kept", false, false, true, {}},
  };
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_drive));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" whole " + std::to_string(c.wholeName) + " case " +
                 std::to_string(c.matchCase) + " deleted-only " + std::to_string(c.deletedOnly));
    if (session.Frame()->IsDeletedOnly() != c.deletedOnly) session.Command(ID_SHOW_DELETED_ONLY);
    SetSearch(c.text, c.wholeName, c.matchCase);
    StartAtTheRoot(session);
    const size_t messagesBefore = m_prompt.Messages().size();
    std::vector<Stop> stops;
    for (size_t i = 0; i < c.stops.size(); ++i) {
      session.Command(ID_FIND_NEXT);
      stops.push_back(Where(session));
    }
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(m_prompt.Messages().size(), messagesBefore) << "a message before the end";

    // One more: the end (or nothing at all) is told and the selection stays.
    const Stop last = Where(session);
    session.Command(ID_FIND_NEXT);
    const std::vector<std::string> messages = m_prompt.Messages();
    ASSERT_EQ(messages.size(), messagesBefore + 1);
    EXPECT_EQ(messages.back(), FormatResString(c.stops.empty() ? IDS_FIND_NOT_FOUND : IDS_FIND_END_REACHED, c.text));
    EXPECT_EQ(Where(session), last);
    if (c.stops.empty()) continue;
    // And the next one starts again at the top.
    session.Command(ID_FIND_NEXT);
    EXPECT_EQ(Where(session), c.stops.front());
  }
  if (session.Frame()->IsDeletedOnly()) session.Command(ID_SHOW_DELETED_ONLY);
}

// The list's sort order decides the order within a folder: by size,
// descending, the largest .bin file of the root comes first.
TEST_F(MainFrameFind, FilesAreVisitedInTheListsSortOrder) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_drive));
  CCoolListCtrl& list = session.Frame()->ListView()->ListCtrl();
  list.SetSortColumn(1);
  list.SetSortOrder(1);  // descending
  list.SortList();
  SetSearch("*.bin", false, false);
  StartAtTheRoot(session);
  std::vector<std::string> rows;
  for (int i = 0; i < 5; ++i) {
    session.Command(ID_FIND_NEXT);
    rows.push_back(Where(session).row);
  }
  // 43000, 20000, 12288 twice (the two in either order), 4000 bytes.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "sparse.bin");
  EXPECT_EQ(rows[1], "nonresident.bin");
  std::vector<std::string> sameSize = {rows[2], rows[3]};
  std::sort(sameSize.begin(), sameSize.end());
  EXPECT_EQ(sameSize, (std::vector<std::string>{"fragmented.bin", "interleaved.bin"}));
  EXPECT_EQ(rows[4], "deleted.bin");
}

// What the dialog does with the three options: Ctrl+F's dialog answered
// through the dialog seam finds the first match, and the options reach the
// registry when the program exits.
struct DialogAnswer {
  std::string text;
  bool wholeName;
  bool matchCase;
  std::string shownText;  // what the dialog opened with
  UINT templateId = 0;
};
DialogAnswer g_answer;

void AnswerFindDialog(CDialog* dialog) {
  HWND window = dialog->m_hWnd;
  g_answer.templateId = dialog->GetTemplateId();
  char shown[300] = "";
  ::GetDlgItemTextA(window, IDC_FIND_TEXT, shown, sizeof(shown));
  g_answer.shownText = shown;
  ::SetDlgItemTextA(window, IDC_FIND_TEXT, g_answer.text.c_str());
  ::CheckDlgButton(window, IDC_FIND_WHOLE_NAME, g_answer.wholeName ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(window, IDC_FIND_MATCH_CASE, g_answer.matchCase ? BST_CHECKED : BST_UNCHECKED);
  ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(MainFrameFind, TheDialogsOptionsAreSearchedAndStoredAtExit) {
  const CDialog::InitObserver previous = CDialog::SetInitObserver(&AnswerFindDialog);
  {
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(m_drive));
    StartAtTheRoot(session);
    // F3 with nothing searched yet asks first.
    g_answer = {"Kept.TXT", true, false, "", 0};
    session.Command(ID_FIND_NEXT);
    EXPECT_EQ(g_answer.templateId, static_cast<UINT>(IDD_FIND));
    EXPECT_EQ(Where(session), (Stop{"./keep/sub", "kept.txt"}));
    // The found row has the keyboard, so F7 would recover it.
    EXPECT_EQ(::GetFocus(), session.ListHandle());
    // Ctrl+F opens with the last search; match case now finds nothing.
    g_answer = {"Kept.TXT", true, true, "", 0};
    session.Command(ID_FIND);
    EXPECT_EQ(g_answer.shownText, "Kept.TXT");
    ASSERT_FALSE(m_prompt.Messages().empty());
    EXPECT_EQ(m_prompt.Messages().back(), FormatResString(IDS_FIND_NOT_FOUND, "Kept.TXT"));
    // An empty text is refused: the dialog stays until cancelled, nothing changes.
    g_answer = {"", false, false, "", 0};
    session.Command(ID_FIND);
    std::string kept;
    {
      CSectionLock lock(g_appSettings.m_lock);
      kept = g_appSettings.m_strLastSearchString;
    }
    EXPECT_EQ(kept, "Kept.TXT");
  }
  CDialog::SetInitObserver(previous);
  const std::string misc = RestavoKey("Settings\\Misc");
  const StoredValue text = ReadStored(misc, "strLastSearchString");
  ASSERT_TRUE(text.found);
  EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(text.Text().c_str()), "Kept.TXT");
  EXPECT_EQ(ReadStored(misc, "bSearchMatchFullName").Dword(), 1u);
  EXPECT_EQ(ReadStored(misc, "bSearchMatchCase").Dword(), 1u);
}

// The dialog as it opens over the window, for people to look at.
std::string g_dialogShot;
bool g_dialogShotSaved = false;

void CALLBACK CaptureAndCancel(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(dialog, timer);
  g_dialogShotSaved = SaveWindowScreenshot(dialog, g_dialogShot);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void FillAndShoot(CDialog* dialog) {
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_FIND_TEXT, "\xbb\xd6\xb8\xb4*.txt");  // 恢复*.txt
  ::CheckDlgButton(dialog->m_hWnd, IDC_FIND_WHOLE_NAME, BST_CHECKED);
  ::SetTimer(dialog->m_hWnd, 1, 300, &CaptureAndCancel);
}

TEST_F(MainFrameFind, DialogScreenshot) {
  const char* folder = std::getenv("RESTAVO_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "RESTAVO_SCREENSHOT_DIR is not set";
  g_dialogShot = std::string(folder) + "\\find-dialog.bmp";
  g_dialogShotSaved = false;
  const CDialog::InitObserver previous = CDialog::SetInitObserver(&FillAndShoot);
  {
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    session.Command(ID_FIND);
  }
  CDialog::SetInitObserver(previous);
  EXPECT_TRUE(g_dialogShotSaved) << g_dialogShot;
}

TEST_F(MainFrameFind, TheViewMenuOffersFindWithCtrlFAndF3) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu), 3);
  HMENU view = ::GetSubMenu(menu, 1);
  EXPECT_EQ(::GetMenuItemID(view, 0), static_cast<UINT>(ID_SHOW_DELETED_ONLY));
  EXPECT_EQ(::GetMenuItemID(view, 2), static_cast<UINT>(ID_FIND));
  EXPECT_EQ(::GetMenuItemID(view, 3), static_cast<UINT>(ID_FIND_NEXT));
  wchar_t text[64] = {};
  ::GetMenuStringW(view, 2, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"\x67E5\x627E(&F)...\tCtrl+F");
  ::GetMenuStringW(view, 3, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"\x67E5\x627E\x4E0B\x4E00\x4E2A(&N)\tF3");
  ::DestroyMenu(menu);

  ACCEL keys[64];
  const int count = ::CopyAcceleratorTableA(session.Frame()->m_hAccelTable, keys, 64);
  bool ctrlF = false, f3 = false;
  for (int i = 0; i < count; ++i) {
    if (keys[i].cmd == ID_FIND) ctrlF = keys[i].key == 'F' && (keys[i].fVirt & FCONTROL) != 0;
    if (keys[i].cmd == ID_FIND_NEXT) f3 = keys[i].key == VK_F3 && (keys[i].fVirt & (FCONTROL | FSHIFT | FALT)) == 0;
  }
  EXPECT_TRUE(ctrlF);
  EXPECT_TRUE(f3);
}

}  // namespace
}  // namespace test
}  // namespace restavo
