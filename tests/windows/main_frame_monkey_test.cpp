// The main window under a seeded random sequence of user actions while its
// workers run: drives picked, scans started and stopped (F5, Shift+F5, F6),
// recoveries asked for and answered or cancelled (F7) and stopped (F8), the
// filter switched (F9), folders and rows selected, columns sorted by a click
// on their header, the frame resized, and the frame closed and made anew.
// Nothing may crash or hang, the process may not keep handles that grow
// with the run, and after the last scan the window shows what the core
// catalogues on the same drive.
//
// Each seed's sequence is fixed; a failure names the seed and the step.
// RESTAVO_MONKEY_SEED=N runs seed N alone (RESTAVO_MONKEY_STEPS=M: M steps).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/drive_combo.h"
#include "app/files_list_view.h"
#include "resource.h"
#include "winlib/dialog.h"
#include "windows/main_frame_expected.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

constexpr unsigned kSeeds[] = {1, 2, 3};
constexpr int kSteps = 100;
// No wait of a step (a scan to its end included) takes this long unless
// something hangs; the watchdog allows a little more, for a hang inside a
// handler, which never comes back to the wait.
constexpr DWORD kWaitLimitMs = 60000;
constexpr DWORD kStepLimitMs = 90000;
// Handles and window objects a run may leave beyond the warmed-up start:
// what the system keeps once for a process (caches, worker pools).
constexpr long kHandleSlack = 4;
constexpr long kWindowSlack = 4;

// Where the run is, for the watchdog and the crash filter to name.
struct Position {
  std::atomic<unsigned> seed{0};
  std::atomic<int> step{-1};
  std::atomic<const char*> action{""};
  std::atomic<DWORD> since{0};
};
Position g_position;

void PrintPosition(const char* what) {
  std::fprintf(stderr, "\nmonkey: %s at seed %u, step %d (%s); replay with RESTAVO_MONKEY_SEED=%u\n", what,
               g_position.seed.load(), g_position.step.load(), g_position.action.load(), g_position.seed.load());
  std::fflush(stderr);
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS*) {
  PrintPosition("crash");
  return EXCEPTION_CONTINUE_SEARCH;
}

// Ends the process, naming the seed and the step, when one step outlasts
// the limit: a hang inside a handler never comes back to be asserted on.
class CWatchdog {
 public:
  CWatchdog() : m_stop(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = ::CreateThread(nullptr, 0, &CWatchdog::Watch, m_stop, 0, nullptr);
  }
  ~CWatchdog() {
    ::SetEvent(m_stop);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    ::CloseHandle(m_stop);
  }
  CWatchdog(const CWatchdog&) = delete;
  CWatchdog& operator=(const CWatchdog&) = delete;

 private:
  static DWORD WINAPI Watch(void* stop) {
    while (::WaitForSingleObject(static_cast<HANDLE>(stop), 1000) == WAIT_TIMEOUT) {
      if (g_position.step.load() >= 0 && ::GetTickCount() - g_position.since.load() > kStepLimitMs) {
        PrintPosition("hang");
        ::TerminateProcess(::GetCurrentProcess(), 3);
      }
    }
    return 0;
  }

  HANDLE m_stop;
  HANDLE m_thread;
};

// The recover options as the run answers them: OK or Cancel, the boxes
// ticked or not, as the sequence decided before the command.
struct OptionsChoice {
  std::string folder;
  bool ok = true;
  bool structure = false;
  bool streams = false;
  int shown = 0;
};
OptionsChoice g_choice;

void AnswerOptions(CDialog* dialog) {
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ++g_choice.shown;
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_choice.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, g_choice.structure ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, g_choice.streams ? BST_CHECKED : BST_UNCHECKED);
  ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(g_choice.ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

// What the process holds: kernel handles and its windows (the system's
// count of window objects where it keeps one, the thread's top-level
// windows besides).
struct Holdings {
  long handles = 0;
  long userObjects = 0;
  long windows = 0;
};

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

// Open kernel handles. The system's count where it keeps one; otherwise
// (Wine reports none) the handle values that name an open object, which
// are handed out from the bottom up.
long OpenHandles() {
  DWORD counted = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &counted) && counted != 0) return static_cast<long>(counted);
  long open = 0;
  for (uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  }
  return open;
}

Holdings Measure() {
  Holdings now;
  now.handles = OpenHandles();
  now.userObjects = static_cast<long>(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS));
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&now.windows));
  return now;
}

std::string Describe(const Holdings& held) {
  return std::to_string(held.handles) + " handles, " + std::to_string(held.userObjects) + " window objects, " +
         std::to_string(held.windows) + " top-level windows";
}

// The first difference between the window and the expected catalogue, or
// an empty text.
std::string FirstDifference(CFrameSession& session, const std::vector<ExpectedFolder>& expected) {
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  if (tree.size() != expected.size()) {
    return "the tree holds " + std::to_string(tree.size()) + " items, the catalogue " +
           std::to_string(expected.size()) + " folders";
  }
  for (size_t i = 0; i < tree.size(); ++i) {
    const ExpectedFolder& folder = expected[i];
    if (tree[i].text != folder.text || tree[i].image != folder.image ||
        static_cast<uint32_t>(tree[i].data) != folder.id || tree[i].parent != folder.parent) {
      return "tree item " + std::to_string(i) + " (" + tree[i].text + ", image " + std::to_string(tree[i].image) +
             ") is not " + folder.path + " (image " + std::to_string(folder.image) + ")";
    }
    if (!session.ShowFolder(tree[i].item)) return "folder " + folder.path + " was not shown";
    const std::vector<ListRow> shown = InOneOrder(ReadList(session.ListHandle()));
    const std::vector<ListRow> wanted = InOneOrder(folder.rows);
    if (shown.size() != wanted.size()) {
      return "folder " + folder.path + " lists " + std::to_string(shown.size()) + " rows, not " +
             std::to_string(wanted.size());
    }
    for (size_t r = 0; r < shown.size(); ++r) {
      if (!(shown[r] == wanted[r])) {
        return "folder " + folder.path + ": row " + restavo::test::Describe(shown[r]) + " instead of " +
               restavo::test::Describe(wanted[r]);
      }
    }
  }
  return std::string();
}

// One seed's run: the frame, the random source and the actions.
class CMonkeyRun {
 public:
  CMonkeyRun(unsigned seed, char monkeyDrive, CRecordingPrompt* prompt)
      : m_random(seed), m_monkeyDrive(monkeyDrive), m_prompt(prompt) {
    m_drives.push_back(monkeyDrive);
    for (const MappedSample& sample : MappedSamples()) {
      if (sample.name == "FAT" || sample.name == "NTFS") m_drives.push_back(sample.letter);
    }
    m_output = FreshDir("gui-monkey-" + std::to_string(seed));
  }

  CFrameSession* Session() { return m_session.get(); }

  // A new frame with the large volume picked, as a user starts. The old
  // session goes first: each hands back the prompt it found.
  void Start() {
    m_session.reset();
    m_session = std::make_unique<CFrameSession>(m_prompt);
    if (m_session->Created()) m_session->SelectDrive(m_monkeyDrive);
  }

  // Runs action number `step`; false (with `failure`) when a wait ran out
  // or the frame could not be made.
  bool Step(int step, std::string* failure) {
    if (m_session == nullptr || !m_session->Alive()) {
      Mark(step, "make the frame");
      Start();
      if (!m_session->Created()) return Fail(failure, "the frame was not created");
    }
    struct Action {
      const char* name;
      int weight;
      bool (CMonkeyRun::*run)();
    };
    static const Action kActions[] = {
        {"select a drive", 6, &CMonkeyRun::SelectDrive},
        {"F5", 10, &CMonkeyRun::Scan},
        {"Shift+F5", 2, &CMonkeyRun::DeepScan},
        {"F6", 8, &CMonkeyRun::StopScan},
        {"F7", 12, &CMonkeyRun::Recover},
        {"F8", 4, &CMonkeyRun::StopRecovery},
        {"F9", 6, &CMonkeyRun::Filter},
        {"select a folder", 16, &CMonkeyRun::SelectFolder},
        {"expand a folder", 4, &CMonkeyRun::ExpandFolder},
        {"select rows", 12, &CMonkeyRun::SelectRows},
        {"click a column header", 6, &CMonkeyRun::ClickHeader},
        {"resize the frame", 3, &CMonkeyRun::Resize},
        {"wait for the scan", 4, &CMonkeyRun::WaitForScan},
        {"wait for the recovery", 3, &CMonkeyRun::WaitForRecovery},
        {"close and start again", 2, &CMonkeyRun::Restart},
    };
    int total = 0;
    for (const Action& action : kActions) total += action.weight;
    int pick = Uniform(total);
    const Action* chosen = &kActions[0];
    for (const Action& action : kActions) {
      if (pick < action.weight) {
        chosen = &action;
        break;
      }
      pick -= action.weight;
    }
    Mark(step, chosen->name);
    if (!(this->*chosen->run)()) return Fail(failure, std::string(chosen->name) + " did not come to its end");
    // Some of what the workers sent meanwhile is served, as a user's pauses would.
    const int served = Uniform(200);
    MSG message;
    for (int i = 0; i < served && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (message.message == WM_QUIT) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
    return true;
  }

  // The end: whatever runs comes to its end, then a plain scan of the
  // volume the run is about.
  bool Finish(int step, std::string* failure) {
    Mark(step, "the last scan");
    if (m_session == nullptr || !m_session->Alive()) Start();
    if (!WaitForRecovery() || !WaitForScan()) return Fail(failure, "a worker did not end");
    if (!m_session->Scan(m_monkeyDrive)) return Fail(failure, "the last scan did not end");
    return true;
  }

  void Close() {
    if (m_session != nullptr) m_session->Close();
    m_session.reset();
  }

 private:
  int Uniform(int bound) { return static_cast<int>(m_random() % static_cast<unsigned>(bound)); }
  bool Chance(int percent) { return Uniform(100) < percent; }

  void Mark(int step, const char* action) {
    g_position.action = action;
    g_position.since = ::GetTickCount();
    g_position.step = step;
  }

  bool Fail(std::string* failure, const std::string& what) {
    *failure = what;
    return false;
  }

  CMainFrame& Frame() { return *m_session->Frame(); }

  // A command as the user gives it: its key through the frame's
  // accelerators, or a click (a WM_COMMAND, the rules checked at dispatch).
  void Give(UINT key, bool shift, UINT command) {
    if (Chance(50)) {
      m_session->Command(command);
      return;
    }
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG message = {};
    message.hwnd = m_session->Handle();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    Frame().PreTranslateMessage(&message);
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
  }

  bool SelectDrive() {
    // The list is disabled while a scan runs; a user cannot pick then.
    const CDriveCombo* combo = Frame().DriveCombo();
    if (combo == nullptr || !::IsWindowEnabled(combo->m_hWnd)) return true;
    // Mostly the large volume: the others are there to be left.
    const size_t other = static_cast<size_t>(Uniform(static_cast<int>(m_drives.size())));
    m_session->SelectDrive(Chance(70) ? m_monkeyDrive : m_drives[other]);
    return true;
  }

  bool Scan() {
    Give(VK_F5, false, ID_OPEN_PARTITION);
    return true;
  }

  bool DeepScan() {
    Give(VK_F5, true, ID_DEEP_SCAN);
    return true;
  }

  bool StopScan() {
    Give(VK_F6, false, ID_STOP_OPERATION);
    return true;
  }

  bool Recover() {
    g_choice.folder = m_output;
    g_choice.ok = !Chance(20);
    g_choice.structure = Chance(50);
    g_choice.streams = Chance(30);
    ::SetFocus(Chance(50) ? m_session->TreeHandle() : m_session->ListHandle());
    Give(VK_F7, false, ID_RECOVER);
    return true;
  }

  bool StopRecovery() {
    Give(VK_F8, false, ID_STOP_RECOVERY);
    return true;
  }

  bool Filter() {
    Give(VK_F9, false, ID_SHOW_DELETED_ONLY);
    return true;
  }

  HTREEITEM AnyFolder() {
    const std::vector<TreeRow> tree = ReadTree(m_session->TreeHandle());
    if (tree.empty()) return nullptr;
    return tree[static_cast<size_t>(Uniform(static_cast<int>(tree.size())))].item;
  }

  bool SelectFolder() {
    if (HTREEITEM item = AnyFolder()) TreeView_SelectItem(m_session->TreeHandle(), item);
    return true;
  }

  bool ExpandFolder() {
    const UINT how = Chance(70) ? TVE_EXPAND : TVE_COLLAPSE;
    if (HTREEITEM item = AnyFolder()) TreeView_Expand(m_session->TreeHandle(), item, how);
    return true;
  }

  bool SelectRows() {
    const HWND list = m_session->ListHandle();
    const int count = ListView_GetItemCount(list);
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    if (count == 0) return true;
    const int wanted = 1 + Uniform(std::min(count, 6));
    for (int i = 0; i < wanted; ++i) ListView_SetItemState(list, Uniform(count), LVIS_SELECTED, LVIS_SELECTED);
    ::SetFocus(list);
    return true;
  }

  bool ClickHeader() {
    const HWND header = ListView_GetHeader(m_session->ListHandle());
    const int columns = header != nullptr ? Header_GetItemCount(header) : 0;
    if (columns <= 0) return true;
    RECT item;
    if (!Header_GetItemRect(header, Uniform(columns), &item) || item.right - item.left < 12) return true;
    const LPARAM middle = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    ::SendMessageA(header, WM_LBUTTONUP, 0, middle);
    return true;
  }

  bool Resize() {
    const HWND frame = m_session->Handle();
    switch (Uniform(3)) {
      case 0:
        ::ShowWindow(frame, SW_MAXIMIZE);
        break;
      case 1:
        ::ShowWindow(frame, SW_RESTORE);
        break;
      default:
        ::SetWindowPos(frame, nullptr, 0, 0, 500 + Uniform(400), 380 + Uniform(300), SWP_NOMOVE | SWP_NOZORDER);
    }
    return true;
  }

  bool WaitForScan() {
    return PumpUntil([this] { return !m_session->Alive() || !Frame().IsScanning(); }, kWaitLimitMs);
  }

  bool WaitForRecovery() {
    return PumpUntil([this] { return !m_session->Alive() || !Frame().IsRecovering(); }, kWaitLimitMs);
  }

  bool Restart() {
    if (!m_session->Close()) return false;
    Start();
    return m_session->Created();
  }

  std::mt19937 m_random;
  char m_monkeyDrive;
  CRecordingPrompt* m_prompt;
  std::vector<char> m_drives;
  std::string m_output;
  std::unique_ptr<CFrameSession> m_session;
};

class MainFrameMonkey : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    const char* drive = std::getenv("RESTAVO_MONKEY_DRIVE");
    if (drive == nullptr || drive[0] == '\0') {
      GTEST_SKIP() << "no volume mapped for the random run (tools/run-windows-tests.sh maps it)";
    }
    m_drive = drive[0];
    m_previousObserver = CDialog::SetInitObserver(&AnswerOptions);
    m_previousFilter = ::SetUnhandledExceptionFilter(&ReportCrash);
  }
  void TearDown() override {
    g_position.step = -1;
    ::SetUnhandledExceptionFilter(m_previousFilter);
    CDialog::SetInitObserver(m_previousObserver);
    FrameTest::TearDown();
  }

  // The seeds to run, and the steps of each.
  static std::vector<unsigned> Seeds() {
    if (const char* one = std::getenv("RESTAVO_MONKEY_SEED")) {
      return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    }
    return std::vector<unsigned>(std::begin(kSeeds), std::end(kSeeds));
  }
  static int Steps() {
    const char* steps = std::getenv("RESTAVO_MONKEY_STEPS");
    return steps != nullptr ? std::atoi(steps) : kSteps;
  }

  char m_drive = 0;
  CDialog::InitObserver m_previousObserver = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER m_previousFilter = nullptr;
  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameMonkey, RandomActionsLeaveTheWindowWholeAndTheCatalogueRight) {
  CExpectedCatalogue expected;
  std::string error;
  ASSERT_TRUE(expected.Scan(m_drive, &error)) << error;
  const std::vector<ExpectedFolder> folders = expected.Folders(false);
  CWatchdog watchdog;

  // What a first frame, scan and recovery leave in the process for good
  // (class registrations, fonts, the system's worker threads) is not the run's.
  {
    CMonkeyRun warmUp(0, m_drive, &m_prompt);
    warmUp.Start();
    ASSERT_TRUE(warmUp.Session()->Scan(m_drive));
    warmUp.Close();
  }
  const Holdings start = Measure();

  for (const unsigned seed : Seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay: RESTAVO_MONKEY_SEED=" + std::to_string(seed) + ")");
    g_position.seed = seed;
    CMonkeyRun run(seed, m_drive, &m_prompt);
    std::string failure;
    const int steps = Steps();
    for (int step = 0; step < steps; ++step) {
      ASSERT_TRUE(run.Step(step, &failure)) << "step " << step << ": " << failure;
    }
    ASSERT_TRUE(run.Finish(steps, &failure)) << failure;
    const std::string difference = FirstDifference(*run.Session(), folders);
    EXPECT_TRUE(difference.empty()) << difference;
    run.Close();
    g_position.step = -1;

    const Holdings end = Measure();
    EXPECT_LE(end.handles - start.handles, kHandleSlack)
        << Describe(start) << " before, " << Describe(end) << " after";
    EXPECT_LE(end.userObjects - start.userObjects, kWindowSlack)
        << Describe(start) << " before, " << Describe(end) << " after";
    EXPECT_LE(end.windows - start.windows, kWindowSlack) << Describe(start) << " before, " << Describe(end) << " after";
  }
}

}  // namespace
}  // namespace test
}  // namespace restavo
