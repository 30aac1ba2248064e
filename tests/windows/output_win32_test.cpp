// The output side on Windows itself: drive-letter paths, the Win32 folder
// calls' own refusals and the creation time, which only Windows keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/file_entry.h"
#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "operations/recover_job.h"
#include "output/file_system_helpers.h"
#include "output/output_path.h"
#include "platform/output_fs.h"
#include "support/test_paths.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace {

using test::Child;
using test::Exists;

// Writes two bytes to the output path.
class CTwoByteVolume : public CDiskVolume {
 public:
  bool Recover(uint32_t, uint32_t, uint32_t, uint32_t, const char* outputPath, bool, CRecoverJob*) override {
    const platform::OutputFile file = platform::CreateOutputFile(outputPath);
    if (file == platform::kNoFile) return false;
    const bool written = platform::WriteOutput(file, "ok", 2);
    platform::CloseOutput(file);
    return written;
  }
};

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Wine keeps files on a Unix file system, which stores no creation time.
bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool Prepare(const std::string& path, bool* skip = nullptr) {
  char buffer[kOutputPathSize] = {};
  std::strncpy(buffer, path.c_str(), sizeof(buffer) - 1);
  bool localSkip = false;
  bool skipAll = false;
  return PrepareOutputPath(buffer, sizeof(buffer), true, skip != nullptr ? skip : &localSkip, &skipAll);
}

TEST(OutputWin32Test, RecoveredFileCarriesBothCataloguedTimes) {
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_win32_times");
  CFileEntry file(1, 50, 0, "timed.txt", 2, 0);
  const FILETIME created = test::FileTimeFromUnix(1262304000);
  const FILETIME modified = test::FileTimeFromUnix(1577934245);
  file.SetCreationTime(created.dwLowDateTime, created.dwHighDateTime);
  file.SetModificationTime(modified.dwLowDateTime, modified.dwHighDateTime);
  CTwoByteVolume volume;
  CRecoverJob job;
  bool cancel = false;
  ASSERT_TRUE(file.RecoverFile((dir + "\\").c_str(), &volume, false, &cancel, &job));

  HANDLE handle = CreateFileA(Child(dir, "timed.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(handle, &creation, &access, &write));
  CloseHandle(handle);
  if (!RunningUnderWine()) {
    EXPECT_EQ(Ticks(creation), Ticks(created));
  }
  EXPECT_EQ(Ticks(write), Ticks(modified));
  EXPECT_GT(Ticks(access), Ticks(modified));  // the time of writing
}

TEST(OutputWin32Test, DriveLetterPathsAreCreatedFromTheDriveDown) {
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_win32_drive");
  ASSERT_EQ(dir.substr(1, 2), ":\\");
  ASSERT_TRUE(Prepare(dir + "\\x\\y\\"));
  EXPECT_TRUE(test::IsFolder(dir + "\\x\\y"));
  EXPECT_TRUE(prompt.m_messages.empty());
}

TEST(OutputWin32Test, MissingDriveFailsAtTheDriveAndRemovesNothing) {
  const DWORD drives = GetLogicalDrives();
  char letter = 0;
  for (char candidate = 'R'; candidate <= 'Y' && letter == 0; ++candidate)
    if ((drives & (1u << (candidate - 'A'))) == 0) letter = candidate;
  if (letter == 0) GTEST_SKIP() << "every drive letter is taken";
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  EXPECT_FALSE(Prepare(std::string(1, letter) + ":\\out\\sub"));
  EXPECT_EQ(prompt.m_messages.size(), 1u);  // the system's reason, once
}

TEST(OutputWin32Test, NameTheSystemRefusesRollsBackTheChain) {
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_win32_refused");
  EXPECT_FALSE(Prepare(dir + "\\made\\deeper\\a<b"));
  EXPECT_FALSE(Exists(Child(dir, "made")));
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0].text, platform::SystemErrorText(ERROR_INVALID_NAME));
}

// The names in `folder`, "." and ".." left out.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

// In code page 936 the second byte of 運 (DF 5C) and 乗 (81 5C) is 0x5C, the
// backslash: such a folder is one folder, not a bogus parent "\xDF" with a
// child, and a file recovered into it lands there.
TEST(OutputWin32Test, FolderNamesWhoseSecondByteIs5CStayWhole) {
  if (GetACP() != 936) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 936";
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_win32_cp936");
  const std::string yun = "\xDF\x5C";      // 運
  const std::string cheng = "\x81\x5C";    // 乗
  const std::string folder = dir + "\\" + yun + "\\" + cheng + "\\";
  ASSERT_TRUE(Prepare(folder));
  EXPECT_TRUE(test::IsFolder(dir + "\\" + yun));
  EXPECT_TRUE(test::IsFolder(dir + "\\" + yun + "\\" + cheng));
  // Nothing else was made: no folder named by the lead byte alone.
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{yun});
  EXPECT_EQ(NamesIn(dir + "\\" + yun), std::vector<std::string>{cheng});
  EXPECT_TRUE(prompt.m_messages.empty());

  // A damaged component holding such a character is asked about whole.
  const std::string damaged = dir + "\\?" + yun + "\\";
  prompt.m_damagedAnswers.push_back({kDamagedNameRename, "_" + yun});
  ASSERT_TRUE(Prepare(damaged));
  ASSERT_EQ(prompt.m_damagedAsked.size(), 1u);
  EXPECT_EQ(prompt.m_damagedAsked[0], "?" + yun);
  EXPECT_TRUE(test::IsFolder(dir + "\\_" + yun));

  // A folder whose name ends in such a character is joined with a separator
  // of its own, and removed whole.
  char joined[64];
  ASSERT_TRUE(JoinPath(joined, sizeof(joined), ("C:\\" + yun).c_str(), "a.txt"));
  EXPECT_EQ(std::string(joined), "C:\\" + yun + "\\a.txt");
  ASSERT_TRUE(RemoveFolderTree((dir + "\\_" + yun).c_str()));
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{yun});

  CFileEntry file(1, 50, 0, (cheng + ".txt").c_str(), 2, 0);
  CTwoByteVolume volume;
  CRecoverJob job;
  bool cancel = false;
  ASSERT_TRUE(file.RecoverFile(folder.c_str(), &volume, false, &cancel, &job));
  EXPECT_TRUE(Exists(folder + cheng + ".txt"));
}

}  // namespace
}  // namespace restavo
