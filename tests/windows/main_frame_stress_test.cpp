// The main window when commands and closes arrive at the wrong moment: a
// second close while the first waits for the scan, F7 during a scan, F9 and
// F7 during a recovery, accelerators of commands that are disabled, and a
// list selection that changes while the recover options are open.
//
// The sequences are made deterministic by the workers' blocking sends: a
// scan or a recovery that has just been started cannot get past its first
// message to the window until this thread dispatches, so it is still running
// when the next command is sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/files_list_view.h"
#include "app/window_prompt.h"
#include "platform/resource_strings.h"
#include "platform/tree_control.h"
#include "resource.h"
#include "winlib/dialog.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

// How the recover options are answered; `duringDialog` runs while the
// dialog is open (the frame's own message loop is then the dialog's).
struct OptionsAnswer {
  std::string folder;
  int shown = 0;
  void (*duringDialog)() = nullptr;
};
OptionsAnswer g_options;

void AnswerOptions(CDialog* dialog) {
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ++g_options.shown;
  if (g_options.duringDialog != nullptr) g_options.duringDialog();
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_options.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, BST_UNCHECKED);
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, BST_UNCHECKED);
  ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The files below an output folder, by their paths relative to it.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& below = std::string()) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + below + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.push_back(below + name);
    } else {
      for (const std::string& inner : FilesIn(folder, below + name + "\\")) names.push_back(inner);
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

// The state a command's update rule gives it now, asked as the toolbar asks.
bool CommandEnabled(CFrameSession& session, UINT id) {
  CTestCmdUI state;
  state.m_nID = id;
  session.Frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
  return state.m_enabled;
}

// A key pressed as the program's message loop sees it: through the frame's
// accelerator table. `shift` holds Shift down meanwhile.
void PressKey(CFrameSession& session, UINT key, bool shift) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  const BYTE previous = keys[VK_SHIFT];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  ::SetKeyboardState(keys);
  MSG message = {};
  message.hwnd = session.Handle();
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  session.Frame()->PreTranslateMessage(&message);
  keys[VK_SHIFT] = previous;
  ::SetKeyboardState(keys);
}

// A command's key, and its WM_COMMAND as a click queued before the toolbar
// caught up would deliver it (the accelerator path checks the menu item's
// state on its own; the dispatch must check the rule as well).
struct Key {
  UINT key;
  bool shift;
  UINT command;
};
constexpr Key kF5 = {VK_F5, false, ID_OPEN_PARTITION};
constexpr Key kShiftF5 = {VK_F5, true, ID_DEEP_SCAN};
constexpr Key kF7 = {VK_F7, false, ID_RECOVER};
constexpr Key kF9 = {VK_F9, false, ID_SHOW_DELETED_ONLY};

void Press(CFrameSession& session, const Key& key) {
  PressKey(session, key.key, key.shift);
  session.Command(key.command);
}

class MainFrameStress : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    m_letter = SampleDrive("FAT");
    if (m_letter == 0) GTEST_SKIP() << "no FAT sample mapped (tools/run-windows-tests.sh maps it)";
    m_previousObserver = CDialog::SetInitObserver(&AnswerOptions);
    g_options = OptionsAnswer{};
  }
  void TearDown() override {
    CDialog::SetInitObserver(m_previousObserver);
    FrameTest::TearDown();
  }

  // F5 on the sample; returns with the scan started and not yet past its
  // first message to the window.
  bool StartScan(CFrameSession& session) {
    if (!session.SelectDrive(m_letter)) return false;
    session.Command(ID_OPEN_PARTITION);
    return session.Frame()->IsScanning();
  }

  // F7 on the tree's top item after a complete scan; returns with the
  // recovery started and not yet past its first look at the tree.
  bool StartTreeRecovery(CFrameSession& session, const std::string& folder) {
    if (!session.Scan(m_letter)) return false;
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    if (tree.empty() || !session.ShowFolder(tree.front().item)) return false;
    g_options.folder = folder;
    ::SetFocus(session.TreeHandle());
    session.Command(ID_RECOVER);
    return session.Frame()->IsRecovering();
  }

  bool WaitForRecoveryEnd(CFrameSession& session) {
    const std::string done = LoadResString(IDS_RECOVERY_DONE);
    return PumpUntil([&] {
      return session.Frame() == nullptr ||
             (!session.Frame()->IsRecovering() && session.Frame()->StatusBar().GetPaneText(0) == done);
    });
  }

  char m_letter = 0;
  CDialog::InitObserver m_previousObserver = nullptr;
  CRecordingPrompt m_prompt;
};

// The first close waits for the scan and dispatches meanwhile; the second
// must not run inside it and close the frame under it.
TEST_F(MainFrameStress, SecondCloseWhileTheFirstWaitsForTheScanIsIgnored) {
  for (UINT second : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_SYSCOMMAND)}) {
    SCOPED_TRACE(second == WM_CLOSE ? "WM_CLOSE twice" : "WM_CLOSE, then Alt+F4");
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(StartScan(session));
    const HWND frame = session.Handle();
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    if (second == WM_CLOSE) {
      ::PostMessageA(frame, WM_CLOSE, 0, 0);
    } else {
      ::PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }));
    EXPECT_TRUE(m_prompt.Messages().empty());
  }
}

// A close that arrives while F6 waits for the scan to stop comes after it.
TEST_F(MainFrameStress, CloseDuringTheStopWaitClosesAfterIt) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(StartScan(session));
  const HWND frame = session.Handle();
  ::PostMessageA(frame, WM_CLOSE, 0, 0);
  session.Command(ID_STOP_OPERATION);
  // The stop returned with the frame still there; the close then follows.
  ASSERT_TRUE(::IsWindow(frame));
  EXPECT_FALSE(session.Frame()->IsScanning());
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }));
}

// A recovery while the scan still moves tree items is refused, and the
// status bar says why; once the scan is over, F7 recovers.
TEST_F(MainFrameStress, RecoverDuringAScanIsRefusedUntilTheScanEnds) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(StartScan(session));
  EXPECT_FALSE(CommandEnabled(session, ID_RECOVER));
  g_options.folder = FreshDir("gui-stress-scan-recover");
  ::SetFocus(session.TreeHandle());
  Press(session, kF7);
  EXPECT_EQ(g_options.shown, 0) << "the options dialog opened during the scan";
  EXPECT_FALSE(session.Frame()->IsRecovering());
  EXPECT_EQ(session.Frame()->StatusBar().GetPaneText(0), LoadResString(IDS_RECOVER_AFTER_SCAN));
  // The tree's own command route (its context menu) is refused the same way.
  ::SendMessageA(session.TreeHandle(), WM_COMMAND, MAKEWPARAM(ID_RECOVER, 0), 0);
  EXPECT_EQ(g_options.shown, 0);

  ASSERT_TRUE(PumpUntil([&] { return !session.Frame()->IsScanning(); }));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  ::SetFocus(session.TreeHandle());
  EXPECT_TRUE(CommandEnabled(session, ID_RECOVER));
  session.Command(ID_RECOVER);
  EXPECT_EQ(g_options.shown, 1);
  ASSERT_TRUE(WaitForRecoveryEnd(session));
  EXPECT_FALSE(FilesIn(g_options.folder).empty());
}

// F9 would take out the tree items the recovery walks: it is disabled while
// the run goes on, and enabled again at its end.
TEST_F(MainFrameStress, FilterIsDisabledDuringARecoveryAndBackAfterIt) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(StartTreeRecovery(session, FreshDir("gui-stress-filter")));
  const size_t items = ReadTree(session.TreeHandle()).size();
  HWND toolBar = session.Frame()->ToolBar().m_hWnd;
  session.Frame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_EQ(::SendMessageA(toolBar, TB_ISBUTTONENABLED, ID_SHOW_DELETED_ONLY, 0), 0);

  Press(session, kF9);
  EXPECT_FALSE(session.Frame()->IsDeletedOnly());
  EXPECT_EQ(ReadTree(session.TreeHandle()).size(), items);

  ASSERT_TRUE(WaitForRecoveryEnd(session));
  EXPECT_FALSE(FilesIn(g_options.folder).empty());
  session.Frame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_NE(::SendMessageA(toolBar, TB_ISBUTTONENABLED, ID_SHOW_DELETED_ONLY, 0), 0);
  session.Command(ID_SHOW_DELETED_ONLY);
  EXPECT_TRUE(session.Frame()->IsDeletedOnly());
}

// A close that arrives while the recover options are open (their loop
// dispatches it) waits for the dialog; the run it started is then stopped
// and awaited by the close.
HWND g_frame = nullptr;

TEST_F(MainFrameStress, CloseWhileTheOptionsAreOpenComesAfterThem) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  g_frame = session.Handle();
  g_options.duringDialog = [] { ::PostMessageA(g_frame, WM_CLOSE, 0, 0); };
  g_options.folder = FreshDir("gui-stress-close-options");
  ::SetFocus(session.TreeHandle());
  session.Command(ID_RECOVER);
  ASSERT_EQ(g_options.shown, 1);
  ASSERT_TRUE(::IsWindow(g_frame)) << "the frame was closed under the recover command";
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(g_frame); }));
  g_frame = nullptr;
}

// Accelerators reach a command only when its rule allows it, whatever the
// toolbar last showed.
TEST_F(MainFrameStress, AcceleratorsOfDisabledCommandsDoNothing) {
  const char other = SampleDrive("NTFS");
  if (other == 0) GTEST_SKIP() << "no NTFS sample mapped";
  {
    SCOPED_TRACE("F5, Shift+F5 and F9 during a scan");
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(StartScan(session));
    // Another drive picked meanwhile: an F5 that ran would scan it.
    ASSERT_TRUE(session.SelectDrive(other));
    Press(session, kF5);
    Press(session, kShiftF5);
    EXPECT_EQ(session.Frame()->OpenDriveLetter(), m_letter);
    Press(session, kF9);
    EXPECT_FALSE(session.Frame()->IsDeletedOnly());
    ASSERT_TRUE(PumpUntil([&] { return !session.Frame()->IsScanning(); }));
    EXPECT_EQ(session.Frame()->OpenDriveLetter(), m_letter);
  }
  {
    SCOPED_TRACE("F7, F5 and Shift+F5 during a recovery");
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(StartTreeRecovery(session, FreshDir("gui-stress-accelerators")));
    ASSERT_TRUE(session.SelectDrive(other));
    ::SetFocus(session.TreeHandle());
    Press(session, kF7);
    EXPECT_EQ(g_options.shown, 1) << "a second recovery was asked for during the first";
    Press(session, kF5);
    Press(session, kShiftF5);
    EXPECT_FALSE(session.Frame()->IsScanning());
    EXPECT_EQ(session.Frame()->OpenDriveLetter(), m_letter);
    ASSERT_TRUE(WaitForRecoveryEnd(session));
  }
}

// The rows are taken when F7 is pressed: a selection that changes while the
// options dialog is open (as rows a scan inserts would shift it) does not
// change what is recovered.
HWND g_list = nullptr;

TEST_F(MainFrameStress, ListRecoveryTakesTheSelectionBeforeTheDialog) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  // A folder that lists at least two deleted files.
  std::vector<int> deletedRows;
  for (const TreeRow& folder : ReadTree(session.TreeHandle())) {
    ASSERT_TRUE(session.ShowFolder(folder.item));
    deletedRows.clear();
    const std::vector<ListRow> rows = ReadList(session.ListHandle());
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].image == kImageDeletedFile) deletedRows.push_back(static_cast<int>(i));
    if (deletedRows.size() >= 2) break;
  }
  ASSERT_GE(deletedRows.size(), 2u) << "no folder of the sample lists two deleted files";
  g_list = session.ListHandle();
  const std::string chosenName = ReadList(g_list)[static_cast<size_t>(deletedRows[0])].columns[0];
  ListView_SetItemState(g_list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(g_list, deletedRows[0], LVIS_SELECTED, LVIS_SELECTED);
  static int s_otherRow;
  s_otherRow = deletedRows[1];
  g_options.duringDialog = [] {
    ListView_SetItemState(g_list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(g_list, s_otherRow, LVIS_SELECTED, LVIS_SELECTED);
  };
  g_options.folder = FreshDir("gui-stress-selection");
  ::SetFocus(g_list);
  session.Command(ID_RECOVER);
  ASSERT_EQ(g_options.shown, 1);
  ASSERT_TRUE(WaitForRecoveryEnd(session));
  // A deleted 8.3 name has lost its first character; the prompt renames it.
  std::string written = chosenName;
  for (char& c : written)
    if (c == '?') c = '_';
  EXPECT_EQ(FilesIn(g_options.folder), std::vector<std::string>{written});
  g_list = nullptr;
}

// Where a child window lies, in the client coordinates of `parent`.
RECT RectIn(HWND parent, HWND child) {
  RECT rect;
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string Show(const RECT& rect) {
  return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + ")";
}

COLORREF PixelOf(HWND window, POINT point) {
  HDC dc = ::GetDC(window);
  const COLORREF colour = ::GetPixel(dc, point.x, point.y);
  ::ReleaseDC(window, dc);
  return colour;
}

// Pixels dark enough to be text along the middle line of a window.
int DarkPixelsAcross(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  HDC dc = ::GetDC(window);
  int dark = 0;
  for (int x = 0; x < client.right; ++x) {
    const COLORREF colour = ::GetPixel(dc, x, client.bottom / 2);
    if (colour != CLR_INVALID && GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 200) ++dark;
  }
  ::ReleaseDC(window, dc);
  return dark;
}

// Maximize, restore and a dragged edge: the splitter fills the frame between
// its bars, the list fills the splitter right of the bar, and the list's
// header spans the list; and both are painted anew, not left as the frame's
// background over their old area, each time without another folder being
// selected.
TEST_F(MainFrameStress, ListFollowsItsPaneThroughEverySizeChange) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  const HWND frame = session.Handle();
  const HWND splitter = session.Frame()->Splitter().m_hWnd;
  const HWND list = session.ListHandle();
  const HWND header = ListView_GetHeader(list);
  ASSERT_NE(header, nullptr);
  RECT start;
  ::GetWindowRect(frame, &start);
  struct Change {
    const char* what;
    void (*apply)(HWND frame, const RECT& start);
  };
  const Change changes[] = {
      {"maximized", [](HWND window, const RECT&) { ::ShowWindow(window, SW_MAXIMIZE); }},
      {"restored", [](HWND window, const RECT&) { ::ShowWindow(window, SW_RESTORE); }},
      {"right edge dragged out",
       [](HWND window, const RECT& was) {
         ::SetWindowPos(window, nullptr, 0, 0, was.right - was.left + 150, was.bottom - was.top + 60,
                        SWP_NOMOVE | SWP_NOZORDER);
       }},
      {"right edge dragged in",
       [](HWND window, const RECT& was) {
         ::SetWindowPos(window, nullptr, 0, 0, was.right - was.left - 120, was.bottom - was.top - 40,
                        SWP_NOMOVE | SWP_NOZORDER);
       }},
  };
  int shot = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    RECT before;
    ::GetWindowRect(list, &before);
    change.apply(frame, start);
    PumpPending();
    RECT frameClient, splitterRect = RectIn(frame, splitter), listRect = RectIn(splitter, list);
    ::GetClientRect(frame, &frameClient);
    EXPECT_EQ(splitterRect.left, frameClient.left) << Show(splitterRect);
    EXPECT_EQ(splitterRect.right, frameClient.right) << Show(splitterRect);
    RECT splitterClient, listClient;
    ::GetClientRect(splitter, &splitterClient);
    EXPECT_EQ(listRect.right, splitterClient.right) << Show(listRect) << " in " << Show(splitterClient);
    EXPECT_EQ(listRect.top, 0);
    EXPECT_EQ(listRect.bottom, splitterClient.bottom) << Show(listRect) << " in " << Show(splitterClient);
    ::GetClientRect(list, &listClient);
    const RECT headerRect = RectIn(list, header);
    EXPECT_TRUE(::IsWindowVisible(header));
    EXPECT_EQ(headerRect.left, 0) << Show(headerRect);
    EXPECT_EQ(headerRect.right, listClient.right) << Show(headerRect) << " in " << Show(listClient);
    EXPECT_GT(headerRect.bottom, headerRect.top);
    RECT after;
    ::GetWindowRect(list, &after);
    EXPECT_TRUE(after.right - after.left != before.right - before.left ||
                after.bottom - after.top != before.bottom - before.top)
        << "the list kept its size " << Show(after);
    // What the windows hold now, read from their own surfaces: the list's
    // empty rows in its background colour, the header with its titles.
    const COLORREF background = ListView_GetBkColor(list);
    EXPECT_EQ(PixelOf(list, {4, listClient.bottom - 4}), background) << "the list's lower left corner";
    EXPECT_EQ(PixelOf(list, {listClient.right - 4, listClient.bottom - 4}), background)
        << "the list's lower right corner";
    EXPECT_GT(DarkPixelsAcross(header), 0) << "the header shows no titles";
    // The screen cannot be read back over a maximized window here.
    const char* folder = std::getenv("RESTAVO_SCREENSHOT_DIR");
    if (folder != nullptr && !::IsZoomed(frame)) {
      const std::string path = std::string(folder) + "\\resized-" + std::to_string(++shot) + ".bmp";
      EXPECT_TRUE(session.SaveScreenshot(path)) << path;
    }
  }
}

bool ButtonEnabled(CFrameSession& session, UINT id) {
  return ::SendMessageA(session.Frame()->ToolBar().m_hWnd, TB_ISBUTTONENABLED, id, 0) != 0;
}

// The toolbar shows the end of a run as soon as the run is over, whether it
// ran out or was stopped, with no input (and so no idle update) after it.
TEST_F(MainFrameStress, ToolbarShowsTheEndOfARecoveryWithoutInput) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped with F8" : "ran to its end");
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(StartTreeRecovery(session, FreshDir("gui-stress-buttons")));
    // What the idle update shows once the run has started.
    session.Frame()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    ASSERT_TRUE(ButtonEnabled(session, ID_STOP_RECOVERY));
    ASSERT_FALSE(ButtonEnabled(session, ID_RECOVER));
    // The options gave the focus back to the frame, which hands it to the list.
    ::SetFocus(session.TreeHandle());
    if (stopped) session.Command(ID_STOP_RECOVERY);
    ASSERT_TRUE(WaitForRecoveryEnd(session));
    EXPECT_FALSE(ButtonEnabled(session, ID_STOP_RECOVERY));
    EXPECT_TRUE(ButtonEnabled(session, ID_RECOVER));
  }
}

// The real message box, asked from the recover options: its owner is
// recorded as it is made and it is answered No at once; then, back in the
// options' own loop, the state is read and the options are finished.
struct QuestionRun {
  HWND dialog = nullptr;
  HWND boxOwner = nullptr;
  bool dialogEnabled = false;
  bool dialogVisible = false;
  bool frameEnabled = true;
  std::string finalFolder;  // empty: Cancel; otherwise OK with this folder
  bool okPressed = false;
  HHOOK shown = nullptr;
  HHOOK creation = nullptr;
  HHOOK fetch = nullptr;
};
QuestionRun g_question;
const UINT kReadState = ::RegisterWindowMessageA("restavo-test-read-options-state");

// OK once the options show, as a user presses it.
LRESULT CALLBACK PressOkWhenShown(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->hwnd == g_question.dialog && call->message == WM_SHOWWINDOW && call->wParam &&
      !g_question.okPressed) {
    g_question.okPressed = true;
    ::PostMessageA(g_question.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK AnswerNoAsMade(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_question.boxOwner == nullptr) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    ::GetClassNameA(box, name, sizeof(name));
    if (std::string(name) == "#32770" && box != g_question.dialog) {
      g_question.boxOwner = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent;
      ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
      ::PostMessageA(g_question.dialog, kReadState, 0, 0);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ReadStateWhenFetched(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && message->message == kReadState) {
    message->message = WM_NULL;
    g_question.dialogEnabled = ::IsWindowEnabled(g_question.dialog) != FALSE;
    g_question.dialogVisible = ::IsWindowVisible(g_question.dialog) != FALSE;
    g_question.frameEnabled = ::IsWindowEnabled(g_frame) != FALSE;
    if (g_question.finalFolder.empty()) {
      ::PostMessageA(g_question.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
      ::SetDlgItemTextA(g_question.dialog, IDC_OUTPUT_FOLDER, g_question.finalFolder.c_str());
      ::PostMessageA(g_question.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void AskAndAnswerNo(CDialog* dialog) {
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ++g_options.shown;
  g_question.dialog = dialog->m_hWnd;
  const DWORD thread = ::GetCurrentThreadId();
  g_question.shown = ::SetWindowsHookExA(WH_CALLWNDPROC, &PressOkWhenShown, nullptr, thread);
  g_question.creation = ::SetWindowsHookExA(WH_CBT, &AnswerNoAsMade, nullptr, thread);
  g_question.fetch = ::SetWindowsHookExA(WH_GETMESSAGE, &ReadStateWhenFetched, nullptr, thread);
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_options.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, BST_UNCHECKED);
}

// The program's own message boxes, recorded besides.
class CRealBoxPrompt : public CRecordingPrompt {
 public:
  int ShowMessage(const char* text, const char* caption, UINT flags) override {
    CRecordingPrompt::ShowMessage(text, caption, flags);
    return m_real.ShowMessage(text, caption, flags);
  }

 private:
  CWindowPrompt m_real;
};

// No to the options' question (a folder on the drive being read, a folder
// that does not exist) leaves the options open, enabled and modal over a
// disabled frame; they still finish with OK or Cancel, and F7 opens them
// again afterwards.
TEST_F(MainFrameStress, NoToAnOptionsQuestionKeepsTheOptionsModal) {
  struct Case {
    const char* what;
    std::string folder;
    bool finishWithOk;
  };
  const std::string output = FreshDir("gui-stress-question");
  const Case cases[] = {
      {"a folder on the drive being read", std::string(1, m_letter) + ":\\recovered\\", false},
      {"a folder that does not exist", output + "missing\\", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    CRealBoxPrompt prompt;
    CFrameSession session(&prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(m_letter));
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    ASSERT_FALSE(tree.empty());
    ASSERT_TRUE(session.ShowFolder(tree.front().item));
    g_frame = session.Handle();
    g_question = QuestionRun{};
    g_question.finalFolder = test.finishWithOk ? output : std::string();
    g_options.folder = test.folder;
    CDialog::SetInitObserver(&AskAndAnswerNo);
    ::SetFocus(session.TreeHandle());
    session.Command(ID_RECOVER);
    ::UnhookWindowsHookEx(g_question.shown);
    ::UnhookWindowsHookEx(g_question.creation);
    ::UnhookWindowsHookEx(g_question.fetch);
    CDialog::SetInitObserver(&AnswerOptions);
    ASSERT_EQ(g_options.shown, 1);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(g_question.boxOwner, g_question.dialog) << "the question is not owned by the options";
    EXPECT_TRUE(g_question.dialogVisible);
    EXPECT_TRUE(g_question.dialogEnabled);
    EXPECT_FALSE(g_question.frameEnabled) << "the frame came back under the open options";
    EXPECT_TRUE(::IsWindowEnabled(g_frame)) << "the frame stayed disabled after the options closed";
    EXPECT_FALSE(::IsWindow(g_question.dialog));
    if (test.finishWithOk) {
      EXPECT_TRUE(WaitForRecoveryEnd(session));
      EXPECT_FALSE(FilesIn(output).empty());
    } else {
      EXPECT_FALSE(session.Frame()->IsRecovering());
    }
    // F7 works again: the options open (and are answered as usual).
    g_options.folder = FreshDir("gui-stress-question-again");
    ::SetFocus(session.TreeHandle());
    session.Command(ID_RECOVER);
    EXPECT_EQ(g_options.shown, 2);
    EXPECT_TRUE(WaitForRecoveryEnd(session));
    g_options.shown = 0;
    g_frame = nullptr;
  }
}

// An output path longer than a folder path may be is refused with a word,
// before anything is created or started.
TEST_F(MainFrameStress, TooLongAnOutputPathIsReported) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  const std::string base = FreshDir("gui-stress-long");
  for (const size_t length : {300u, 1100u}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    std::string folder = base;
    while (folder.size() < length) folder += "deep folder\\";
    g_options.folder = folder;
    g_options.shown = 0;
    const size_t before = m_prompt.Messages().size();
    ::SetFocus(session.TreeHandle());
    session.Command(ID_RECOVER);
    ASSERT_EQ(g_options.shown, 1);
    EXPECT_FALSE(session.Frame()->IsRecovering());
    const std::vector<std::string> messages = m_prompt.Messages();
    ASSERT_GT(messages.size(), before);
    EXPECT_FALSE(messages.back().empty());
    EXPECT_EQ(messages.back(), LoadResString(IDS_OUTPUT_PATH_TOO_LONG));
    EXPECT_TRUE(FilesIn(base).empty());
    EXPECT_EQ(::GetFileAttributesA((base + "deep folder").c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

}  // namespace
}  // namespace test
}  // namespace restavo
