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
#include "windows/main_frame_recovery.h"

namespace restavo {
namespace test {
namespace {

constexpr unsigned IDS_SAME_DISK_WARNING = 61205;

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
