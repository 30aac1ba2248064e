// Disk images opened in the window (Ctrl+O): the open-file question answered
// through its seam (and the system's own dialog once), the partition choice
// for whole MBR and GPT disks against restavo-cli's table, the drive list's
// entry, the scan's tree and rows against restavo-cli list of the same image
// and partition, a recovery against restavo-cli recover, files that are no
// image, the output that would overwrite the image, and the recent images
// across a restart of the frame.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/drive_combo.h"
#include "app/open_image_file_dialog.h"
#include "cli/catalogue_session.h"
#include "platform/raw_device.h"
#include "platform/resource_strings.h"
#include "resource.h"
#include "settings/recent_images.h"
#include "support/test_paths.h"
#include "winlib/dialog.h"
#include "windows/main_frame_expected.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

// The open-file question, answered with the path the test sets.
class CAnsweringAsker : public CImageFileAsker {
 public:
  bool AskImageFile(HWND, std::string* path) override {
    ++m_asked;
    if (m_answer.empty()) return false;
    *path = m_answer;
    return true;
  }
  std::string m_answer;
  int m_asked = 0;
};

// How the dialog seam answers the partition choice (the seam takes a plain
// function): the rows it showed are kept for the test to compare.
struct PickAnswer {
  uint32_t partition = 0;  // 0: cancel
  bool doubleClick = false;
  std::string screenshot;  // where to capture the dialog first, when set
  int shown = 0;
  std::vector<std::vector<std::string>> rows;
};
PickAnswer g_pick;
HWND g_pickDialog = nullptr;
NMITEMACTIVATE g_doubleClick;

std::vector<std::vector<std::string>> ReadPartitionRows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 5; ++column) {
      char text[256] = {};
      LVITEMA item = {};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
      cells.push_back(text);
    }
    rows.push_back(cells);
  }
  return rows;
}

void FinishPartitionPick() {
  HWND dialog = g_pickDialog;
  HWND list = ::GetDlgItem(dialog, IDC_PARTITION_LIST);
  if (g_pick.partition == 0) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  const int row = static_cast<int>(g_pick.partition) - 1;
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (!g_pick.doubleClick) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  g_doubleClick = NMITEMACTIVATE{};
  g_doubleClick.hdr.hwndFrom = list;
  g_doubleClick.hdr.idFrom = IDC_PARTITION_LIST;
  g_doubleClick.hdr.code = NM_DBLCLK;
  g_doubleClick.iItem = row;
  ::PostMessageA(dialog, WM_NOTIFY, IDC_PARTITION_LIST, reinterpret_cast<LPARAM>(&g_doubleClick));
}

void CALLBACK CapturePartitionPick(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(dialog, timer);
  SaveWindowScreenshot(dialog, g_pick.screenshot);
  FinishPartitionPick();
}

// The recovery's options: into this folder, with the structure or without.
std::string g_recoverFolder;
bool g_recoverStructure = false;

void AnswerDialogs(CDialog* dialog) {
  if (dialog->GetTemplateId() == IDD_RECOVER) {
    ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_recoverFolder.c_str());
    ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, BST_UNCHECKED);
    ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, g_recoverStructure ? BST_CHECKED : BST_UNCHECKED);
    ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  if (dialog->GetTemplateId() != IDD_PARTITION_PICK) return;
  ++g_pick.shown;
  g_pickDialog = dialog->m_hWnd;
  g_pick.rows = ReadPartitionRows(::GetDlgItem(dialog->m_hWnd, IDC_PARTITION_LIST));
  // A capture waits until the dialog is on the screen.
  if (!g_pick.screenshot.empty())
    ::SetTimer(dialog->m_hWnd, 1, 500, &CapturePartitionPick);
  else
    FinishPartitionPick();
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return std::vector<std::string>(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
}

// restavo-cli's table of a whole disk, one row of words per partition: what
// its session says when asked to read the disk without a partition.
std::vector<std::vector<std::string>> CliPartitionTable(const std::string& path) {
  cli::CCatalogueSession session;
  std::string error;
  EXPECT_FALSE(session.Open(path, kFsNone, cli::SourceSelection(), &error));
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(error);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> words = Words(line);
    if (!words.empty() && std::isdigit(static_cast<unsigned char>(words[0][0])) != 0) rows.push_back(words);
  }
  return rows;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The drive list's entries, as a client reads them.
std::vector<std::string> DriveListTexts(CFrameSession& session) {
  std::vector<std::string> texts;
  HWND combo = session.Frame()->DriveCombo()->m_hWnd;
  const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    char text[300] = {};
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ::SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  return texts;
}

std::string SelectedDriveText(CFrameSession& session) {
  const int selected = session.Frame()->DriveCombo()->GetCurSel();
  const std::vector<std::string> texts = DriveListTexts(session);
  return selected >= 0 && static_cast<size_t>(selected) < texts.size() ? texts[static_cast<size_t>(selected)]
                                                                       : std::string();
}

// The letters that stand for images now (the test program's own sessions included).
int RegisteredImageLetters() {
  int count = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (!platform::RegisteredDriveImage(letter).empty()) ++count;
  return count;
}

class MainFrameImage : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    m_samples = HostPath(std::string(RESTAVO_BINARY_DIR) + "/gui-samples") + "\\";
    if (::GetFileAttributesA((m_samples + "disk-gpt.dd").c_str()) == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "no sample disk images (tools/run-windows-tests.sh makes them)";
    m_previousAsker = SetImageFileAsker(&m_asker);
    m_previousObserver = CDialog::SetInitObserver(&AnswerDialogs);
    g_pick = PickAnswer{};
  }
  void TearDown() override {
    SetImageFileAsker(m_previousAsker);
    CDialog::SetInitObserver(m_previousObserver);
    FrameTest::TearDown();
  }

  // Ctrl+O answered with `path` (and, for a whole disk, partition `partition`).
  void OpenImage(CFrameSession& session, const std::string& path, uint32_t partition = 0) {
    m_asker.m_answer = path;
    g_pick.partition = partition;
    session.Command(ID_OPEN_IMAGE);
    PumpUntil([] { return true; });
  }

  // F5 (Shift+F5 for a deep scan) on the selected entry and the wait for the scan's end.
  bool ScanSelected(CFrameSession& session, bool deep = false) {
    session.Command(deep ? ID_DEEP_SCAN : ID_OPEN_PARTITION);
    return PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsScanning(); }) &&
           session.Alive();
  }

  // F7 with the focus on `focus`, the options answered, the run awaited (the
  // status bar says "已完成" once the worker is through).
  bool RecoverThroughWindow(CFrameSession& session, HWND focus, const std::string& folder, bool structure) {
    g_recoverFolder = folder;
    g_recoverStructure = structure;
    ::SetFocus(focus);
    session.Command(ID_RECOVER);
    const std::string done = LoadResString(IDS_RECOVERY_DONE);
    return PumpUntil([&] {
      return session.Frame() == nullptr ||
             (!session.Frame()->IsRecovering() && session.Frame()->StatusBar().GetPaneText(0) == done);
    });
  }

  std::string m_samples;
  CAnsweringAsker m_asker;
  CImageFileAsker* m_previousAsker = nullptr;
  CDialog::InitObserver m_previousObserver = nullptr;
  CRecordingPrompt m_prompt;
};

// Each kind of image, opened, listed, scanned (F5, or Shift+F5 for a deep
// scan) and compared with restavo-cli list of the same file (with
// --partition N for a whole disk, --deep for the deep scan).
TEST_F(MainFrameImage, EachImageScansAsRestavoCliListsIt) {
  struct Case {
    const char* file;
    uint32_t partition;
    bool doubleClick;
    bool deep;
    const char* entry;
  };
  const Case cases[] = {
      {"sample-fat16.img", 0, false, false, "sample-fat16.img : FAT16"},
      {"sample-ntfs.img", 0, false, false, "sample-ntfs.img : NTFS"},
      {"disk-mbr.dd", 1, false, false, "disk-mbr.dd #1 : FAT16"},
      {"disk-mbr.dd", 2, true, false, "disk-mbr.dd #2 : NTFS"},  // a logical partition
      {"disk-gpt.dd", 1, true, false, "disk-gpt.dd #1 : NTFS"},
      {"disk-gpt.dd", 2, false, false, "disk-gpt.dd #2 : FAT16"},
      {"disk-gpt.dd", 2, false, true, "disk-gpt.dd #2 : FAT16"},
      {"disk-mbr.dd", 2, false, true, "disk-mbr.dd #2 : NTFS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " partition " + std::to_string(c.partition) + (c.deep ? " deep" : ""));
    const std::string path = m_samples + c.file;
    CExpectedCatalogue expected;
    std::string error;
    ASSERT_TRUE(expected.ScanImage(path, c.partition, &error, c.deep)) << error;

    ForgetStoredSettings();  // no recent image listed from the cases before
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    const size_t drives = DriveListTexts(session).size();
    g_pick = PickAnswer{};
    g_pick.doubleClick = c.doubleClick;
    OpenImage(session, path, c.partition);
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
    EXPECT_EQ(g_pick.shown, c.partition != 0 ? 1 : 0);
    // The dialog's rows are restavo-cli's table, word for word.
    if (c.partition != 0) {
      EXPECT_EQ(g_pick.rows.size(), 2u);
      const std::vector<std::vector<std::string>> table = CliPartitionTable(path);
      ASSERT_EQ(g_pick.rows.size(), table.size());
      for (size_t i = 0; i < table.size(); ++i) {
        std::string joined;
        for (const std::string& cell : g_pick.rows[i]) joined += cell + " ";
        EXPECT_EQ(Words(joined), table[i]) << "row " << i;
      }
    }
    ASSERT_EQ(DriveListTexts(session).size(), drives + 1);
    EXPECT_EQ(SelectedDriveText(session), c.entry);

    ASSERT_TRUE(ScanSelected(session, c.deep));
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    const std::vector<ExpectedFolder> all = expected.Folders(false);
    ExpectTreeMatches(tree, all);
    ExpectListsMatch(session, tree, all);
    // The filter works on an image as on a drive.
    session.Command(ID_SHOW_DELETED_ONLY);
    ExpectTreeMatches(ReadTree(session.TreeHandle()), expected.Folders(true));
    EXPECT_TRUE(session.Close());
  }
}

// Opening the same image and partition again selects its entry instead of
// adding a second one; cancelling the question or the partition choice
// changes nothing.
TEST_F(MainFrameImage, ReopeningSelectsTheEntryAndCancelsChangeNothing) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  const size_t drives = DriveListTexts(session).size();
  OpenImage(session, m_samples + "disk-mbr.dd", 2);
  OpenImage(session, m_samples + "sample-fat16.img");
  ASSERT_EQ(DriveListTexts(session).size(), drives + 2);
  EXPECT_EQ(SelectedDriveText(session), "sample-fat16.img : FAT16");
  OpenImage(session, m_samples + "disk-mbr.dd", 2);
  EXPECT_EQ(DriveListTexts(session).size(), drives + 2);
  EXPECT_EQ(SelectedDriveText(session), "disk-mbr.dd #2 : NTFS");

  const int letters = RegisteredImageLetters();
  OpenImage(session, "");  // the open-file question cancelled
  OpenImage(session, m_samples + "disk-gpt.dd", 0);  // the partition choice cancelled
  EXPECT_EQ(g_pick.shown, 3);  // the MBR disk twice, the GPT disk once
  EXPECT_EQ(DriveListTexts(session).size(), drives + 2);
  EXPECT_EQ(SelectedDriveText(session), "disk-mbr.dd #2 : NTFS");
  EXPECT_EQ(RegisteredImageLetters(), letters);
  EXPECT_TRUE(m_prompt.Messages().empty());
}

// Files that hold no usable volume: the message naming the file, no entry,
// no letter left behind, and the window goes on working.
TEST_F(MainFrameImage, FilesThatAreNoImageGiveTheMessage) {
  const std::string scratch = FreshDir("gui-image-bad");
  const std::string fat = ReadWholeFile(m_samples + "sample-fat16.img");
  const std::string ntfs = ReadWholeFile(m_samples + "sample-ntfs.img");
  ASSERT_GT(fat.size(), 100000u);
  std::string noise(64 * 1024, '\0');
  uint32_t state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  const std::string disk = ReadWholeFile(m_samples + "disk-mbr.dd");
  std::string noTable = disk;
  noTable[510] = 0;  // the disk without its table's signature
  std::string gpt = ReadWholeFile(m_samples + "disk-gpt.dd");
  gpt.replace(1024 * 1024, 512, 512, '\0');  // partition 1 without its boot sector
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t partition;  // the one picked when the partitions are shown
    unsigned message;
  };
  const Case cases[] = {
      {"random.bin", noise, 0, IDS_IMAGE_UNRECOGNISED},
      {"empty.img", std::string(), 0, IDS_IMAGE_UNREADABLE},
      {"short.img", fat.substr(0, 300), 0, IDS_IMAGE_UNREADABLE},
      {"cut-fat.img", fat.substr(0, fat.size() / 2), 0, IDS_IMAGE_TRUNCATED},
      {"cut-ntfs.img", ntfs.substr(0, ntfs.size() - 4096), 0, IDS_IMAGE_TRUNCATED},
      {"no-table.dd", noTable, 0, IDS_IMAGE_UNRECOGNISED},
      // The disk cut inside its second partition, which is picked.
      {"cut-disk.dd", disk.substr(0, disk.size() - 1024 * 1024), 2, IDS_IMAGE_TRUNCATED},
      {"blank-partition.dd", gpt, 1, IDS_IMAGE_UNRECOGNISED},
  };
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  const std::vector<std::string> before = DriveListTexts(session);
  const int letters = RegisteredImageLetters();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch + c.name;
    WriteWholeFile(path, c.bytes);
    const size_t told = m_prompt.Messages().size();
    OpenImage(session, path, c.partition);
    const std::vector<std::string> messages = m_prompt.Messages();
    ASSERT_EQ(messages.size(), told + 1);
    EXPECT_EQ(messages.back(), FormatResString(c.message, path.c_str()));
    EXPECT_EQ(DriveListTexts(session), before);
    EXPECT_EQ(RegisteredImageLetters(), letters);
  }
  EXPECT_EQ(g_pick.shown, 2);
  // A good image still opens after them.
  OpenImage(session, m_samples + "sample-fat16.img");
  EXPECT_EQ(SelectedDriveText(session), "sample-fat16.img : FAT16");
}

// The images opened last come back in the drive list after a restart,
// newest first; one whose file is gone does not.
TEST_F(MainFrameImage, RecentImagesSurviveARestart) {
  const std::string scratch = FreshDir("gui-image-recent");
  const std::string gone = scratch + "gone.img";
  WriteWholeFile(gone, ReadWholeFile(m_samples + "sample-fat16.img"));
  {
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    OpenImage(session, gone);
    OpenImage(session, m_samples + "disk-gpt.dd", 1);
    OpenImage(session, m_samples + "sample-ntfs.img");
    OpenImage(session, m_samples + "disk-gpt.dd", 1);  // again: moves to the front
    ASSERT_TRUE(session.Close());
  }
  ASSERT_TRUE(::DeleteFileA(gone.c_str()));
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  std::vector<std::string> images;
  for (const std::string& text : DriveListTexts(session))
    if (text.find(".img") != std::string::npos || text.find(".dd") != std::string::npos) images.push_back(text);
  EXPECT_EQ(images, (std::vector<std::string>{"disk-gpt.dd #1 : NTFS", "sample-ntfs.img : NTFS"}));
  // The stored list keeps the gone one (it may come back, a medium plugged in again).
  const std::vector<RecentImage> stored = StoredRecentImages();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].path, m_samples + "disk-gpt.dd");
  EXPECT_EQ(stored[0].partition, 1u);
  EXPECT_EQ(stored[2].path, gone);
  EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST(RecentImageList, NewestFirstWithoutRepeatsAtMostEight) {
  std::vector<RecentImage> list;
  for (int i = 1; i <= 10; ++i) list = WithRecentImage(list, {"C:\\images\\" + std::to_string(i) + ".dd", 0});
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front().path, "C:\\images\\10.dd");
  EXPECT_EQ(list.back().path, "C:\\images\\3.dd");
  // The same file in another case and the same partition: one entry, moved up.
  list = WithRecentImage(list, {"c:\\IMAGES\\5.DD", 0});
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front().path, "c:\\IMAGES\\5.DD");
  EXPECT_EQ(list[1].path, "C:\\images\\10.dd");
  for (size_t i = 1; i < list.size(); ++i) EXPECT_NE(list[i].path, "C:\\images\\5.dd");
  // Another partition of a listed disk is another entry.
  list = WithRecentImage(list, {"c:\\IMAGES\\5.DD", 2});
  EXPECT_EQ(list[0].partition, 2u);
  EXPECT_EQ(list[1].partition, 0u);
}

// A recovery from an image partition writes what restavo-cli recover
// --partition N writes.
TEST_F(MainFrameImage, RecoveryFromAnImageEqualsRestavoCliRecover) {
  const std::string disk = m_samples + "disk-mbr.dd";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  OpenImage(session, disk, 2);
  ASSERT_TRUE(ScanSelected(session));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  const std::string window = FreshDir("gui-image-recover");
  const std::string cli = FreshDir("cli-image-recover");
  ASSERT_TRUE(RecoverThroughWindow(session, session.TreeHandle(), window, true));
  std::string out = cli;
  out.pop_back();
  ASSERT_EQ(RunBuiltProgram("src/restavo-cli.exe", "recover --partition 2 --structure --out \"" + out + "\" \"" +
                                                       disk + "\" \"" + tree.front().text + "\""),
            0);
  ExpectSameOutput(window, cli);
  EXPECT_FALSE(OutputOf(window).empty());
}

// A recovered file named like the image, written into the image's folder,
// goes beside it under a numbered name without a question: the image being
// read is never overwritten.
TEST_F(MainFrameImage, RecoveryNeverOverwritesTheImageBeingRead) {
  const std::string scratch = FreshDir("gui-image-guard");
  // The FAT sample holds README.TXT in its root: the image takes that name.
  const std::string image = scratch + "README.TXT";
  const std::string bytes = ReadWholeFile(m_samples + "sample-fat16.img");
  WriteWholeFile(image, bytes);
  m_prompt.AnswerYesNo(IDYES);
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  OpenImage(session, image);
  ASSERT_EQ(SelectedDriveText(session), "README.TXT : FAT16");
  ASSERT_TRUE(ScanSelected(session));
  const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
  ASSERT_FALSE(tree.empty());
  ASSERT_TRUE(session.ShowFolder(tree.front().item));
  HWND list = session.ListHandle();
  const std::vector<ListRow> rows = ReadList(list);
  bool found = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].columns[0] != "README.TXT") continue;
    ListView_SetItemState(list, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    found = true;
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(RecoverThroughWindow(session, list, scratch, false));
  EXPECT_TRUE(ReadWholeFile(image) == bytes) << "the image was written";
  EXPECT_EQ(ReadWholeFile(scratch + "README (2).TXT").size(), 35u);
  for (const std::string& message : m_prompt.Messages()) ADD_FAILURE() << "asked: " << message;
}

// The system's own open-file dialog, driven as a user would: the path typed
// into its file-name box, then Enter (the dialog's default button).
TEST_F(MainFrameImage, TheSystemOpenDialogOpensTheTypedFile) {
  SetImageFileAsker(nullptr);
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  static std::string typed;
  static bool answered;
  typed = m_samples + "sample-ntfs.img";
  answered = false;
  ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          char name[32] = {};
          ::GetClassNameA(window, name, sizeof(name));
          if (std::string(name) != "#32770" || !::IsWindowVisible(window)) return TRUE;
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) return;
    // The file-name box: the first visible, enabled edit control.
    HWND edit = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND window, LPARAM found) -> BOOL {
          char name[32] = {};
          ::GetClassNameA(window, name, sizeof(name));
          if (std::string(name) != "Edit" || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
    if (edit == nullptr) return;
    ::KillTimer(nullptr, timer);
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    answered = true;
  });
  session.Command(ID_OPEN_IMAGE);
  PumpUntil([] { return true; });
  EXPECT_TRUE(answered);
  EXPECT_EQ(SelectedDriveText(session), "sample-ntfs.img : NTFS");
}

// What the user sees: the partition choice of the GPT disk, and the drive
// list opened on the image entries.
TEST_F(MainFrameImage, Screenshots) {
  const char* folder = std::getenv("RESTAVO_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "RESTAVO_SCREENSHOT_DIR is not set";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  g_pick = PickAnswer{};
  g_pick.screenshot = std::string(folder) + "\\partition-pick.bmp";
  m_asker.m_answer = m_samples + "disk-mbr.dd";
  g_pick.partition = 2;
  session.Command(ID_OPEN_IMAGE);
  PumpUntil([] { return true; });
  EXPECT_EQ(g_pick.shown, 1);
  g_pick.screenshot.clear();
  OpenImage(session, m_samples + "sample-fat16.img");
  OpenImage(session, m_samples + "disk-gpt.dd", 2);
  ASSERT_TRUE(ScanSelected(session));
  HWND combo = session.Frame()->DriveCombo()->m_hWnd;
  ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // The list drops down in a window of its own: the screen is captured once it is painted.
  const DWORD shown = ::GetTickCount();
  PumpUntil([shown] { return ::GetTickCount() - shown > 500; });
  EXPECT_TRUE(SaveWindowScreenshot(::GetDesktopWindow(), std::string(folder) + "\\image-drive-list.bmp"));
  ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
}  // namespace test
}  // namespace restavo
