// The main window end to end on the drives the harness mapped to sample
// images: the drive list's entry, the scan, every tree item and every
// folder's list rows against the catalogue the core makes of the same drive,
// the show-deleted-only filter against the listing's --deleted-only rule,
// stopping a scan, closing during a scan, and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/files_list_view.h"
#include "platform/message_target.h"
#include "platform/resource_strings.h"
#include "platform/tree_control.h"
#include "resource.h"
#include "support/test_paths.h"
#include "windows/main_frame_compare.h"
#include "windows/main_frame_expected.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

class MainFrameScan : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    if (MappedSamples().empty()) GTEST_SKIP() << "no sample drives mapped (tools/run-windows-tests.sh maps them)";
  }

  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameScan, TreeAndListMatchTheCatalogueOfEachSample) {
  for (const MappedSample& sample : MappedSamples()) {
    SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + sample.name);
    CExpectedCatalogue expected;
    std::string error;
    ASSERT_TRUE(expected.Scan(sample.letter, &error)) << error;

    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created()) << "the main frame was not created";
    // The drive list offers the image's own file system, not the folder's.
    const std::string entry = session.DriveText(sample.letter);
    const std::string fsName = expected.Session().FileSystem() == kFsNtfs ? "NTFS" : "FAT";
    EXPECT_NE(entry.find(std::string("(") + sample.letter + ":) : " + fsName), std::string::npos) << entry;

    ASSERT_TRUE(session.Scan(sample.letter));
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    const std::vector<ExpectedFolder> all = expected.Folders(false);
    ExpectTreeMatches(tree, all);
    ExpectListsMatch(session, tree, all);

    // F9: only what the listing's --deleted-only keeps.
    session.Command(ID_SHOW_DELETED_ONLY);
    ASSERT_TRUE(session.Frame()->IsDeletedOnly());
    const std::vector<TreeRow> filtered = ReadTree(session.TreeHandle());
    const std::vector<ExpectedFolder> deleted = expected.Folders(true);
    ExpectTreeMatches(filtered, deleted);
    ExpectListsMatch(session, filtered, deleted);

    // F9 again: everything back, in the order the scan made.
    session.Command(ID_SHOW_DELETED_ONLY);
    ASSERT_FALSE(session.Frame()->IsDeletedOnly());
    const std::vector<TreeRow> restored = ReadTree(session.TreeHandle());
    ExpectTreeMatches(restored, all);
    ExpectListsMatch(session, restored, all);
    EXPECT_TRUE(session.Close());
  }
}

// Shift+F5 scans with the deep additions: the tree (placeholder folders with
// the deleted-folder image included) and every folder's rows are what
// restavo-cli list --deep catalogues on the same drive.
TEST_F(MainFrameScan, DeepScanMatchesTheDeepListingOfEachSample) {
  for (const MappedSample& sample : MappedSamples()) {
    if (sample.name == "LARGE") continue;
    SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + sample.name);
    CExpectedCatalogue expected;
    std::string error;
    ASSERT_TRUE(expected.Scan(sample.letter, &error, true)) << error;

    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.SelectDrive(sample.letter));
    session.Command(ID_DEEP_SCAN);
    EXPECT_TRUE(session.Frame()->IsScanning());
    ASSERT_TRUE(PumpUntil([&] { return !session.Frame()->IsScanning(); }));
    // The status bar is back to its usual text once the scan's end is handled.
    const std::string idle = LoadResString(IDS_IDLE_MESSAGE);
    EXPECT_TRUE(PumpUntil([&] { return session.Frame()->StatusBar().GetPaneText(0) == idle; }, 10000))
        << session.Frame()->StatusBar().GetPaneText(0);
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    const std::vector<ExpectedFolder> all = expected.Folders(false);
    ExpectTreeMatches(tree, all);
    ExpectListsMatch(session, tree, all);
    EXPECT_TRUE(session.Close());
  }
}

// The deep pass's stage shows in the status bar until the scan ends.
TEST_F(MainFrameScan, FreeSpaceStageShowsInTheStatusBarUntilTheScanEnds) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  CMainFrame& frame = *session.Frame();
  frame.SendMessage(UM_SCAN_STAGE, kScanStageFreeSpace);
  EXPECT_EQ(frame.StatusBar().GetPaneText(0), LoadResString(IDS_SCANNING_FREE_SPACE));
  frame.SendMessage(CMainFrame::kScanFinishedMessage);
  EXPECT_EQ(frame.StatusBar().GetPaneText(0), LoadResString(IDS_IDLE_MESSAGE));
  frame.SendMessage(UM_SCAN_STAGE, kScanStageFreeSpace);
  frame.SendMessage(UM_SCAN_STAGE, kScanStageWalk);
  EXPECT_EQ(frame.StatusBar().GetPaneText(0), LoadResString(IDS_IDLE_MESSAGE));
}

// The command sits in the 文件 menu after 打开分区, with Shift+F5, and is
// enabled when F5 is.
TEST_F(MainFrameScan, DeepScanIsInTheFileMenuWithShiftF5) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(menu, nullptr);
  HMENU file = ::GetSubMenu(menu, 0);
  ASSERT_EQ(::GetMenuItemID(file, 0), static_cast<UINT>(ID_OPEN_PARTITION));
  ASSERT_EQ(::GetMenuItemID(file, 1), static_cast<UINT>(ID_DEEP_SCAN));
  wchar_t text[64] = {};
  ::GetMenuStringW(file, 1, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"\x6DF1\x5EA6\x626B\x63CF(&D)\tShift+F5");
  ::DestroyMenu(menu);

  ACCEL keys[64];
  const int count = ::CopyAcceleratorTableA(session.Frame()->m_hAccelTable, keys, 64);
  bool shiftF5 = false;
  for (int i = 0; i < count; ++i) {
    if (keys[i].cmd == ID_DEEP_SCAN) shiftF5 = keys[i].key == VK_F5 && (keys[i].fVirt & FSHIFT) != 0;
  }
  EXPECT_TRUE(shiftF5);

  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuA(popup, MF_STRING, ID_OPEN_PARTITION, "F5");
  ::AppendMenuA(popup, MF_STRING, ID_DEEP_SCAN, "Shift+F5");
  for (bool selected : {false, true}) {
    if (selected) {
      ASSERT_TRUE(session.SelectDrive(MappedSamples().front().letter));
    }
    session.Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
    EXPECT_EQ(::GetMenuState(popup, ID_DEEP_SCAN, MF_BYCOMMAND) & MF_GRAYED,
              ::GetMenuState(popup, ID_OPEN_PARTITION, MF_BYCOMMAND) & MF_GRAYED);
  }
  ::DestroyMenu(popup);
}

// A second F5 on the same drive starts from an empty tree and ends with the
// same catalogue.
TEST_F(MainFrameScan, RescanGivesTheSameTree) {
  const char letter = MappedSamples().front().letter;
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(letter));
  const std::vector<TreeRow> first = ReadTree(session.TreeHandle());
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(session.Scan(letter));
  const std::vector<TreeRow> second = ReadTree(session.TreeHandle());
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].text, second[i].text);
    EXPECT_EQ(first[i].image, second[i].image);
  }
}

// A scan that is allowed to run until the tree has some items.
bool StartScanAndWaitForItems(CFrameSession& session, char letter, size_t items) {
  if (!session.SelectDrive(letter)) return false;
  session.Command(ID_OPEN_PARTITION);
  return PumpUntil([&] {
    return session.Frame() == nullptr || !session.Frame()->IsScanning() ||
           TreeView_GetCount(session.TreeHandle()) >= items;
  });
}

TEST_F(MainFrameScan, StopEndsTheScanAndANewScanStartsCleanly) {
  const char letter = SampleDrive("LARGE");
  if (letter == 0) GTEST_SKIP() << "no large volume mapped";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(letter));
  const size_t complete = ReadTree(session.TreeHandle()).size();

  ASSERT_TRUE(StartScanAndWaitForItems(session, letter, 3));
  ASSERT_TRUE(session.Frame()->IsScanning()) << "the scan ended before it could be stopped";
  session.Command(ID_STOP_OPERATION);
  ASSERT_TRUE(PumpUntil([&] { return !session.Frame()->IsScanning(); }));
  // Still live: it answers, and F5 scans the whole drive again.
  DWORD_PTR answer = 0;
  EXPECT_NE(::SendMessageTimeoutA(session.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
  ASSERT_TRUE(session.Scan(letter));
  EXPECT_EQ(ReadTree(session.TreeHandle()).size(), complete);
  EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(MainFrameScan, ClosingDuringAScanEndsCleanly) {
  const char letter = SampleDrive("LARGE");
  if (letter == 0) GTEST_SKIP() << "no large volume mapped";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(StartScanAndWaitForItems(session, letter, 3));
  ASSERT_TRUE(session.Frame()->IsScanning());
  EXPECT_TRUE(session.Close());
  EXPECT_FALSE(session.Alive());
}

// The window after a scan, with the tree open at a deleted folder and the
// list showing its rows; the pictures are for people to look at.
TEST_F(MainFrameScan, ScreenshotsAfterAScan) {
  const char* folder = std::getenv("RESTAVO_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "RESTAVO_SCREENSHOT_DIR is not set";
  for (const MappedSample& sample : MappedSamples()) {
    if (sample.name == "LARGE") continue;
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(sample.letter));
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    // The deepest deleted folder, else the first folder holding deleted entries.
    const TreeRow* shown = nullptr;
    for (const TreeRow& row : tree) {
      if (row.image == kImageDeletedFolder) shown = &row;
    }
    for (const TreeRow& row : tree) {
      if (shown == nullptr && row.image == kImageFolderWithDeleted) shown = &row;
    }
    ASSERT_NE(shown, nullptr);
    TreeView_EnsureVisible(session.TreeHandle(), shown->item);
    // The deleted folder's parent shows the deleted folder among its rows.
    HTREEITEM listed = shown->parent != SIZE_MAX ? tree[shown->parent].item : shown->item;
    ASSERT_TRUE(session.ShowFolder(listed));
    TreeView_Expand(session.TreeHandle(), shown->item, TVE_EXPAND);
    const std::string path = std::string(folder) + "\\frame-" + sample.name + ".bmp";
    EXPECT_TRUE(session.SaveScreenshot(path)) << path;
  }
}

}  // namespace
}  // namespace test
}  // namespace restavo
