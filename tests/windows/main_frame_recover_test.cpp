// Recovery from the window: rows of the list or a folder of the tree, F7,
// dialog 135 answered through the dialog seam, and the output folder against
// restavo-cli recover of the same selection; damaged names, the same-disk
// warning, stopping and closing during a run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/files_list_view.h"
#include "app/window_prompt.h"
#include "platform/resource_strings.h"
#include "platform/tree_control.h"
#include "resource.h"
#include "support/test_paths.h"
#include "winlib/dialog.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

constexpr unsigned IDS_SAME_DISK_WARNING = 61205;

// How the dialog seam answers dialog 135 (the seam takes a plain function).
struct RecoverAnswer {
  std::string folder;
  bool streams = false;
  bool structure = false;
  bool cancelAfterOk = false;  // for an OK the dialog refuses
  int shown = 0;
  int badNameButton = 0;  // the button pressed in dialog 141 (0: none)
  int badNameShown = 0;
};
RecoverAnswer g_answer;

void AnswerRecoverDialog(CDialog* dialog) {
  if (dialog->GetTemplateId() == IDD_BAD_NAME && g_answer.badNameButton != 0) {
    ++g_answer.badNameShown;
    ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(g_answer.badNameButton, BN_CLICKED), 0);
    return;
  }
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ++g_answer.shown;
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_answer.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, g_answer.streams ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, g_answer.structure ? BST_CHECKED : BST_UNCHECKED);
  ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (g_answer.cancelAfterOk) ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The listing's path of a tree item: the item texts from the top down, "/".
std::string ItemPath(HWND tree, HTREEITEM item) {
  std::string path;
  for (; item != nullptr; item = TreeView_GetParent(tree, item)) {
    char text[1024] = {};
    TVITEMA data = {};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof(text);
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    path = path.empty() ? std::string(text) : std::string(text) + "/" + path;
  }
  return path;
}

// Selects every row of the list, which shows the folder at `folderPath`;
// the rows' paths as restavo-cli takes them.
std::vector<std::string> SelectEveryRow(HWND list, const std::string& folderPath) {
  const std::vector<ListRow> rows = ReadList(list);
  std::vector<std::string> paths;
  for (size_t i = 0; i < rows.size(); ++i) {
    ListView_SetItemState(list, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    paths.push_back(folderPath + "/" + rows[i].columns[0]);
  }
  return paths;
}

// The worker clears the running flag before it reports its end on the status
// bar: a run is over once the bar says "已完成" (or nothing ran).
bool WaitForRunEnd(CFrameSession& session) {
  const std::string done = LoadResString(61311);
  return PumpUntil([&] {
    return session.Frame() == nullptr || g_answer.shown == 0 ||
           session.Frame()->StatusBar().GetPaneText(0) == done;
  });
}

class MainFrameRecover : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    m_letter = SampleDrive("FAT");
    if (m_letter == 0) GTEST_SKIP() << "no FAT sample mapped (tools/run-windows-tests.sh maps it)";
    m_previousObserver = CDialog::SetInitObserver(&AnswerRecoverDialog);
    g_answer = RecoverAnswer{};
  }
  void TearDown() override {
    CDialog::SetInitObserver(m_previousObserver);
    FrameTest::TearDown();
  }

  // F7 with the focus on `focus`, the dialog answered, the run awaited.
  bool Recover(CFrameSession& session, HWND focus, const std::string& folder, bool structure) {
    g_answer.folder = folder;
    g_answer.structure = structure;
    ::SetFocus(focus);
    session.Command(ID_RECOVER);
    return PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsRecovering(); }) &&
           WaitForRunEnd(session);
  }

  // restavo-cli recover of `paths` into `folder`: its exit code.
  int CliRecover(char letter, const std::vector<std::string>& paths, const std::string& folder, bool structure,
                 const std::string& damaged = "rename", bool streams = false) {
    // No backslash before the closing quote: it would escape the quote.
    std::string out = folder;
    while (!out.empty() && out.back() == '\\') out.pop_back();
    std::string arguments = "recover --out \"" + out + "\" --damaged " + damaged;
    if (structure) arguments += " --structure";
    if (streams) arguments += " --streams";
    arguments += std::string(" ") + letter + ":";
    for (const std::string& path : paths) arguments += " \"" + path + "\"";
    return RunBuiltProgram("src/restavo-cli.exe", arguments);
  }

  char m_letter = 0;
  CDialog::InitObserver m_previousObserver = nullptr;
  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameRecover, SelectedRowsComeOutAsRestavoCliRecoversThem) {
  for (bool structure : {false, true}) {
    SCOPED_TRACE(structure ? "with structure" : "flat");
    g_answer = RecoverAnswer{};
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(m_letter));
    HWND treeHandle = session.TreeHandle();
    const std::vector<TreeRow> tree = ReadTree(treeHandle);
    // The folder with the most rows that holds deleted entries.
    const TreeRow* chosen = nullptr;
    size_t most = 0;
    for (const TreeRow& row : tree) {
      if (row.image != kImageFolderWithDeleted && row.image != kImageDeletedFolder) continue;
      ASSERT_TRUE(session.ShowFolder(row.item));
      const size_t count = ReadList(session.ListHandle()).size();
      if (count > most) most = count, chosen = &row;
    }
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(session.ShowFolder(chosen->item));
    HWND list = session.ListHandle();
    const std::vector<std::string> paths = SelectEveryRow(list, ItemPath(treeHandle, chosen->item));
    const std::string window = FreshDir(structure ? "gui-recover-rows-s" : "gui-recover-rows");
    const std::string cli = FreshDir(structure ? "cli-recover-rows-s" : "cli-recover-rows");
    ASSERT_TRUE(Recover(session, list, window, structure));
    EXPECT_EQ(g_answer.shown, 1);
    EXPECT_EQ(session.Frame()->StatusBar().GetPaneText(0), LoadResString(61311));
    ASSERT_GE(CliRecover(m_letter, paths, cli, structure), 0);
    ExpectSameOutput(window, cli);
    EXPECT_FALSE(OutputOf(window).empty());
  }
}

TEST_F(MainFrameRecover, TreeFolderComesOutAsRestavoCliRecoversIt) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  HWND treeHandle = session.TreeHandle();
  const std::vector<TreeRow> tree = ReadTree(treeHandle);
  ASSERT_FALSE(tree.empty());
  // The top item: everything deleted on the volume.
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  const std::string window = FreshDir("gui-recover-tree");
  const std::string cli = FreshDir("cli-recover-tree");
  ASSERT_TRUE(Recover(session, treeHandle, window, true));
  EXPECT_EQ(g_answer.shown, 1);
  ASSERT_GE(CliRecover(m_letter, {ItemPath(treeHandle, tree.front().item)}, cli, true), 0);
  ExpectSameOutput(window, cli);
  EXPECT_FALSE(OutputOf(window).empty());
}

// Every row of the NTFS sample's root with the streams box ticked: files
// (live ones too), their named streams and times, and the folders' deleted
// entries, as restavo-cli recover --streams writes them.
TEST_F(MainFrameRecover, NtfsRowsWithStreamsComeOutAsRestavoCliRecoversThem) {
  const char letter = SampleDrive("NTFS");
  if (letter == 0) GTEST_SKIP() << "no NTFS sample mapped (tools/run-windows-tests.sh maps it)";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(letter));
  HWND treeHandle = session.TreeHandle();
  const std::vector<TreeRow> tree = ReadTree(treeHandle);
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  HWND list = session.ListHandle();
  const std::vector<std::string> paths = SelectEveryRow(list, ItemPath(treeHandle, tree.front().item));
  const std::string window = FreshDir("gui-recover-ntfs-streams");
  const std::string cli = FreshDir("cli-recover-ntfs-streams");
  g_answer.streams = true;
  ASSERT_TRUE(Recover(session, list, window, false));
  EXPECT_EQ(g_answer.shown, 1);
  ASSERT_GE(CliRecover(letter, paths, cli, false, "rename", true), 0);
  ExpectSameOutput(window, cli);
  // The sample's streamed file came out with its stream.
  bool stream = false;
  for (const auto& entry : OutputOf(window)) stream = stream || entry.first.rfind("streamed.txt:", 0) == 0;
  EXPECT_TRUE(stream);
}

// A FAT deleted entry without a long name has lost its first character: the
// prompt is asked, and each answer does what restavo-cli's --damaged does.
TEST_F(MainFrameRecover, DamagedNamesAnsweredAsRestavoCliDoes) {
  const struct {
    int answer;
    const char* cliMode;
  } cases[] = {{kDamagedNameRename, "rename"}, {kDamagedNameSkip, "skip"}, {kDamagedNameSkipAll, "skip-all"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cliMode);
    CRecordingPrompt prompt;
    prompt.AnswerDamagedName(c.answer);
    CFrameSession session(&prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(m_letter));
    HWND treeHandle = session.TreeHandle();
    const std::vector<TreeRow> tree = ReadTree(treeHandle);
    ASSERT_TRUE(session.ShowFolder(tree.front().item));
    const std::string window = FreshDir(std::string("gui-damaged-") + c.cliMode);
    const std::string cli = FreshDir(std::string("cli-damaged-") + c.cliMode);
    ASSERT_TRUE(Recover(session, treeHandle, window, false));
    EXPECT_FALSE(prompt.DamagedNames().empty()) << "no damaged name was asked about";
    if (c.answer == kDamagedNameSkipAll) {
      EXPECT_EQ(prompt.DamagedNames().size(), 1u);
    }
    ASSERT_GE(CliRecover(m_letter, {ItemPath(treeHandle, tree.front().item)}, cli, false, c.cliMode), 0);
    ExpectSameOutput(window, cli);
  }
}

// Damaged names answered by the window's own dialog 141.
class CBadNameDialogPrompt : public CRecordingPrompt {
 public:
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override {
    CRecordingPrompt::AskDamagedName(damagedName, newName, newNameSize);
    return CWindowPrompt().AskDamagedName(damagedName, newName, newNameSize);
  }
};

// "全部跳过(&A)" in dialog 141 skips the damaged names, asked once, and the
// run recovers everything else, as restavo-cli --damaged skip-all does.
TEST_F(MainFrameRecover, SkipAllInTheDialogSkipsDamagedNamesOnly) {
  CBadNameDialogPrompt prompt;
  g_answer.badNameButton = IDC_SKIP_ALL;
  CFrameSession session(&prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  HWND treeHandle = session.TreeHandle();
  const std::vector<TreeRow> tree = ReadTree(treeHandle);
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  const std::string window = FreshDir("gui-dialog-skip-all");
  const std::string cli = FreshDir("cli-dialog-skip-all");
  ASSERT_TRUE(Recover(session, treeHandle, window, false));
  EXPECT_EQ(g_answer.badNameShown, 1);
  EXPECT_EQ(prompt.DamagedNames().size(), 1u);
  size_t files = 0;
  for (const auto& entry : OutputOf(window)) files += entry.first.back() != '\\' ? 1 : 0;
  EXPECT_GT(files, 0u) << "nothing undamaged was recovered";
  ASSERT_GE(CliRecover(m_letter, {ItemPath(treeHandle, tree.front().item)}, cli, false, "skip-all"), 0);
  ExpectSameOutput(window, cli);
}

TEST_F(MainFrameRecover, OutputOnTheScannedDriveIsWarnedAbout) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(m_letter));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  m_prompt.AnswerYesNo(IDNO);
  g_answer.cancelAfterOk = true;
  g_answer.folder = std::string(1, m_letter) + ":\\recovered\\";
  ::SetFocus(session.TreeHandle());
  session.Command(ID_RECOVER);  // returns once the dialog is gone: no run starts
  const std::vector<std::string> messages = m_prompt.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], LoadResString(IDS_SAME_DISK_WARNING));
  EXPECT_FALSE(session.Frame()->IsRecovering());
}

// F8 (or closing the window) while a large run goes on: the run ends at a
// file boundary, every file written is whole.
class MainFrameRecoverLarge : public MainFrameRecover {
 protected:
  void SetUp() override {
    MainFrameRecover::SetUp();
    if (IsSkipped()) return;
    m_letter = SampleDrive("LARGE");
    if (m_letter == 0) GTEST_SKIP() << "no large volume mapped";
  }

  // Starts a tree run of the whole volume and waits until it names a file.
  bool StartLargeRun(CFrameSession& session, const std::string& folder) {
    if (!session.Scan(m_letter)) return false;
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    if (tree.empty() || !session.ShowFolder(tree.front().item)) return false;
    g_answer.folder = folder;
    ::SetFocus(session.TreeHandle());
    ::PostMessageA(session.Handle(), WM_COMMAND, MAKEWPARAM(ID_RECOVER, 0), 0);
    return PumpUntil([&] {
      return session.Frame() == nullptr || (session.Frame()->IsRecovering() && OutputOf(folder).size() > 2);
    });
  }
};

TEST_F(MainFrameRecoverLarge, StopEndsAtAFileBoundary) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  const std::string window = FreshDir("gui-recover-stop");
  ASSERT_TRUE(StartLargeRun(session, window));
  ASSERT_TRUE(session.Frame()->IsRecovering()) << "the run ended before it could be stopped";
  session.Command(ID_STOP_RECOVERY);
  ASSERT_TRUE(PumpUntil([&] { return !session.Frame()->IsRecovering(); }));
  EXPECT_TRUE(WaitForRunEnd(session)) << session.Frame()->StatusBar().GetPaneText(0);
  // The generated files are 4096 bytes each: none is cut short.
  size_t files = 0;
  for (const auto& entry : OutputOf(window)) {
    if (entry.first.back() == '\\') continue;
    ++files;
    EXPECT_EQ(entry.second.bytes.size(), 4096u) << entry.first;
  }
  EXPECT_GT(files, 0u);
  DWORD_PTR answer = 0;
  EXPECT_NE(::SendMessageTimeoutA(session.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
}

TEST_F(MainFrameRecoverLarge, ClosingDuringARunEndsCleanly) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  const std::string window = FreshDir("gui-recover-close");
  ASSERT_TRUE(StartLargeRun(session, window));
  ASSERT_TRUE(session.Frame()->IsRecovering());
  EXPECT_TRUE(session.Close());
  for (const auto& entry : OutputOf(window)) {
    if (entry.first.back() != '\\') {
      EXPECT_EQ(entry.second.bytes.size(), 4096u) << entry.first;
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace restavo
