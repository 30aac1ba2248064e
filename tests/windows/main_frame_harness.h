// The real main window in the test program, made the way the application
// makes it (settings from the registry, a user prompt, LoadFrame with the
// program's own resources), and driven the way an automation client drives
// it: commands as WM_COMMAND, the tree and the list read through their
// controls' messages. Waits are on state (a flag the frame exposes, a window
// going away) while messages are dispatched, never on the clock; a generous
// limit only turns a hang into a failure.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "platform/user_prompt.h"
#include "settings/registry_storage.h"
#include "winlib/win_app.h"

namespace restavo {
namespace test {

// The drive letters the harness mapped to sample images (RESTAVO_GUI_DRIVES,
// e.g. "S:FAT T:NTFS", or another variable in the same form), each with a
// short name of the sample.
struct MappedSample {
  char letter;
  std::string name;
};
std::vector<MappedSample> MappedSamples(const char* variable = "RESTAVO_GUI_DRIVES");
// The letter mapped to the sample called `name`, or 0.
char SampleDrive(const std::string& name);

// Records every message and damaged-name question; answers as told. Called
// from the recovery worker as well, hence the lock.
class CRecordingPrompt : public CUserPrompt {
 public:
  int ShowMessage(const char* text, const char* caption, UINT flags) override;
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override;

  std::vector<std::string> Messages();
  std::vector<std::string> DamagedNames();
  void AnswerYesNo(int answer);
  void AnswerDamagedName(int answer, const std::string& newName = std::string());

 private:
  std::mutex m_lock;
  std::vector<std::string> m_messages;
  std::vector<std::string> m_damagedNames;
  int m_yesNo = IDYES;
  int m_damaged = kDamagedNameRename;
  std::string m_newName;
};

// Dispatches messages until `done` holds (true), the limit passes or the
// queue is told to quit (false).
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 180000);

// Dispatches what is queued now, paints included, until nothing is left
// (a quit message is dropped, as PumpUntil drops it).
void PumpPending();

// A tree item as a client reads it.
struct TreeRow {
  HTREEITEM item;
  std::string text;
  int image;
  LPARAM data;
  size_t parent;  // index of the parent row, or SIZE_MAX
};
// Every item of a tree control in pre-order.
std::vector<TreeRow> ReadTree(HWND tree);

// A list row as a client reads it: the four columns' texts and the image.
struct ListRow {
  std::string columns[4];
  int image;
  bool operator==(const ListRow& other) const;
};
std::vector<ListRow> ReadList(HWND list);
std::string Describe(const ListRow& row);

// One CMainFrame on the registry settings of the test prefix.
class CFrameSession {
 public:
  explicit CFrameSession(CRecordingPrompt* prompt);
  ~CFrameSession();
  CFrameSession(const CFrameSession&) = delete;
  CFrameSession& operator=(const CFrameSession&) = delete;

  bool Created() const { return m_hFrame != nullptr; }
  bool Alive() const { return m_hFrame != nullptr && ::IsWindow(m_hFrame); }
  CMainFrame* Frame() const { return Alive() ? m_pFrame : nullptr; }
  HWND Handle() const { return m_hFrame; }
  HWND TreeHandle() const;
  HWND ListHandle() const;

  // Selects the drive list's entry of `letter` as a user would (selection
  // change included); false when it is not listed.
  bool SelectDrive(char letter);
  // The text of the drive list's entry for `letter` (empty when not listed).
  std::string DriveText(char letter) const;
  void Command(UINT id);
  // F5 on `letter` and the wait for the scan's end.
  bool Scan(char letter);
  // Selects a tree item and waits for the list to show its folder.
  bool ShowFolder(HTREEITEM item);
  // WM_CLOSE and the wait for the window (and the frame object) to go.
  bool Close();
  // The frame's client area, captured into a 24-bit BMP.
  bool SaveScreenshot(const std::string& path);

 private:
  CWinApp m_app;
  CRegistryStorage m_storage;
  CUserPrompt* m_previousPrompt;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
};

// What the screen shows of `window` (a dialog too), captured into a 24-bit BMP.
bool SaveWindowScreenshot(HWND window, const std::string& path);

// ScratchDir(name) emptied of whatever an earlier run left, with a final "\\".
std::string FreshDir(const std::string& name);

// A file of an output folder: its bytes and modification time.
struct OutputFile {
  std::string bytes;
  uint64_t modified;
};
// Every file and folder below `folder` (ending in "\\"), by relative path;
// folders end in "\\".
std::map<std::string, OutputFile> OutputOf(const std::string& folder);
// The two output folders hold the same names, bytes and modification times.
void ExpectSameOutput(const std::string& window, const std::string& cli);

// Whether the program's resources the frame needs (toolbar 128) are linked in.
bool FrameResourcesPresent();

// Deletes HKCU\Software\Velmark, where the program keeps its settings.
void ForgetStoredSettings();

// A test of the real frame: no stored settings before or after it, and
// skipped where the program's resources are not linked in. A fixture that
// adds to SetUp calls this one first and returns when IsSkipped().
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetStoredSettings();
    if (!FrameResourcesPresent()) GTEST_SKIP() << "toolbar 128 is not among the program's resources";
  }
  void TearDown() override { ForgetStoredSettings(); }
};

// Runs a program of the build tree (e.g. "src/restavo-cli.exe") with the
// ANSI command line `arguments`; its exit code, or -1 when it did not run.
int RunBuiltProgram(const std::string& relativePath, const std::string& arguments);

}  // namespace test
}  // namespace restavo
