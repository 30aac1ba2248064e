// The main window on the exFAT images the harness mapped as drives
// (RESTAVO_GUI_EXFAT_DRIVES): the drive list names the file system, F5 and
// the deep scan show what restavo-cli list and list --deep catalogue, and a
// recovery through the dialog writes what restavo-cli recover writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/drive_combo.h"
#include "app/files_list_view.h"
#include "resource.h"
#include "volume/disk_volume.h"
#include "winlib/dialog.h"
#include "windows/main_frame_expected.h"
#include "windows/main_frame_expected.h"
#include "windows/main_frame_harness.h"
#include "windows/main_frame_recovery.h"

namespace restavo {
namespace test {
namespace {

constexpr char kExfatDrives[] = "RESTAVO_GUI_EXFAT_DRIVES";

class MainFrameExfat : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    m_samples = MappedSamples(kExfatDrives);
    if (m_samples.empty()) GTEST_SKIP() << "no exFAT drives mapped (tools/run-windows-tests.sh maps them)";
    m_previousObserver = CDialog::SetInitObserver(&AnswerRecoverDialog);
    g_answer = RecoverAnswer{};
  }
  void TearDown() override {
    if (!m_samples.empty()) CDialog::SetInitObserver(m_previousObserver);
    FrameTest::TearDown();
  }

  // F5, or the deep scan, on `letter`, and the wait for its end.
  static bool ScanDrive(CFrameSession& session, char letter, bool deep) {
    if (!deep) return session.Scan(letter);
    if (!session.SelectDrive(letter)) return false;
    session.Command(ID_DEEP_SCAN);
    return PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsScanning(); }) &&
           session.Alive();
  }

  // Every row of the folder with the most deleted rows, recovered flat.
  void ExpectRowsComeOutAsRestavoCliRecoversThem(CFrameSession& session, char letter,
                                                 const std::vector<TreeRow>& tree, const std::string& run) {
    HWND treeHandle = session.TreeHandle();
    const TreeRow* chosen = nullptr;
    size_t most = 0;
    for (const TreeRow& row : tree) {
      if (row.image != kImageFolderWithDeleted && row.image != kImageDeletedFolder) continue;
      ASSERT_TRUE(session.ShowFolder(row.item));
      size_t deleted = 0;
      for (const ListRow& listed : ReadList(session.ListHandle()))
        deleted += listed.image == kImageDeletedFile || listed.image == kImageDeletedFolder ? 1 : 0;
      if (deleted > most) most = deleted, chosen = &row;
    }
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(session.ShowFolder(chosen->item));
    HWND list = session.ListHandle();
    const std::vector<std::string> paths = SelectEveryRow(list, ItemPath(treeHandle, chosen->item));
    const std::string window = FreshDir("gui-exfat-rows-" + run);
    const std::string cli = FreshDir("cli-exfat-rows-" + run);
    ASSERT_TRUE(Recover(session, list, window, false));
    ASSERT_GE(CliRecover(letter, paths, cli, false), 0);
    ExpectSameOutput(window, cli);
    EXPECT_FALSE(OutputOf(window).empty());
  }

  std::vector<MappedSample> m_samples;
  CDialog::InitObserver m_previousObserver = nullptr;
  CRecordingPrompt m_prompt;
};

// The entry shows the volume's label and "exFAT", and its data carries the
// exFAT type, so that opening it needs no second look at the drive.
TEST_F(MainFrameExfat, DriveListShowsTheLabelAndExfat) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  for (const MappedSample& sample : m_samples) {
    SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + sample.name);
    EXPECT_EQ(session.DriveText(sample.letter), std::string(" fixture (") + sample.letter + ":) : exFAT");
    CDriveCombo& combo = *session.Frame()->DriveCombo();
    bool listed = false;
    for (int index = 0; index < combo.GetCount(); ++index) {
      LPARAM data = 0;
      if (!combo.GetItemData(index, &data) || static_cast<char>(data & 0xFF) != sample.letter) continue;
      listed = true;
      EXPECT_EQ((data >> 8) & 0xFF, kFsExfat);
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(session.SelectDrive(sample.letter));
  }
  EXPECT_TRUE(m_prompt.Messages().empty());
}

// F5 against restavo-cli list, F9 against list --deleted-only, and the deep
// scan against list --deep: every tree item and every folder's rows.
TEST_F(MainFrameExfat, ScansShowWhatTheListingsCatalogue) {
  for (const MappedSample& sample : m_samples) {
    for (bool deep : {false, true}) {
      SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + sample.name + (deep ? ", deep" : ""));
      CExpectedCatalogue expected;
      std::string error;
      ASSERT_TRUE(expected.Scan(sample.letter, &error, deep)) << error;
      ASSERT_EQ(expected.Session().FileSystem(), kFsExfat);

      CFrameSession session(&m_prompt);
      ASSERT_TRUE(session.Created());
      ASSERT_TRUE(ScanDrive(session, sample.letter, deep));
      EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
      const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
      const std::vector<ExpectedFolder> all = expected.Folders(false);
      ExpectTreeMatches(tree, all);
      ExpectListsMatch(session, tree, all);
      if (!deep) {
        session.Command(ID_SHOW_DELETED_ONLY);
        const std::vector<TreeRow> filtered = ReadTree(session.TreeHandle());
        const std::vector<ExpectedFolder> deleted = expected.Folders(true);
        ExpectTreeMatches(filtered, deleted);
        ExpectListsMatch(session, filtered, deleted);
      }
      EXPECT_TRUE(session.Close());
    }
  }
}

// Every top-level item of the tree in turn (the root, and after the deep
// scan the placeholders of what it found in free clusters) with the folder
// structure, and every row of the folder with the most deleted rows (flat):
// the output equals restavo-cli recover's of the same items, bytes and
// modification times.
TEST_F(MainFrameExfat, RecoveryComesOutAsRestavoCliRecoversIt) {
  for (const MappedSample& sample : m_samples) {
    for (bool deep : {false, true}) {
      const std::string run = sample.name + (deep ? "-deep" : "");
      SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + run);
      g_answer = RecoverAnswer{};
      CFrameSession session(&m_prompt);
      ASSERT_TRUE(session.Created());
      ASSERT_TRUE(ScanDrive(session, sample.letter, deep));
      HWND treeHandle = session.TreeHandle();
      const std::vector<TreeRow> tree = ReadTree(treeHandle);
      ASSERT_FALSE(tree.empty());
      const std::string window = FreshDir("gui-exfat-tree-" + run);
      const std::string cli = FreshDir("cli-exfat-tree-" + run);
      std::vector<std::string> tops;
      for (const TreeRow& row : tree) {
        if (row.parent != SIZE_MAX) continue;
        ASSERT_TRUE(session.ShowFolder(row.item));
        ASSERT_TRUE(Recover(session, treeHandle, window, true));
        tops.push_back(ItemPath(treeHandle, row.item));
      }
      EXPECT_EQ(g_answer.shown, static_cast<int>(tops.size()));
      ASSERT_GE(CliRecover(sample.letter, tops, cli, true, "rename", false, deep), 0);
      ExpectSameOutput(window, cli);
      EXPECT_FALSE(OutputOf(window).empty());
      if (!deep) ExpectRowsComeOutAsRestavoCliRecoversThem(session, sample.letter, tree, run);
      EXPECT_TRUE(session.Close());
    }
  }
  EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
}

}  // namespace
}  // namespace test
}  // namespace restavo
