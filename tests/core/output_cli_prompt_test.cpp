// The command line's answers to the recovery's questions, and its progress line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/recover_progress.h"
#include "cli/recover_prompt.h"
#include "platform/resource_strings.h"

namespace restavo {
namespace {

using cli::CCliPrompt;
using cli::DamagedNamePolicy;

TEST(OutputCliPromptTest, QuestionsAreAnsweredAsTheOptionsSay) {
  CCliPrompt keep(false, DamagedNamePolicy::kRename);
  CCliPrompt overwrite(true, DamagedNamePolicy::kRename);
  EXPECT_EQ(keep.ShowMessage("q", nullptr, MB_YESNO), IDNO);
  EXPECT_EQ(overwrite.ShowMessage("q", nullptr, MB_YESNO), IDYES);
  EXPECT_EQ(keep.ShowMessage("note", nullptr, MB_OK), IDOK);
  EXPECT_FALSE(keep.SawError());
  keep.ShowMessage("bad", nullptr, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(keep.SawError());
}

// Sets LC_ALL for the life of a scope (the language the CLI speaks).
class CLocaleScope {
 public:
  explicit CLocaleScope(const char* value) {
    const char* previous = std::getenv("LC_ALL");
    m_had = previous != nullptr;
    if (m_had) m_previous = previous;
    Set(value);
  }
  ~CLocaleScope() { Set(m_had ? m_previous.c_str() : ""); }

 private:
  static void Set(const char* value) {
#ifdef _WIN32
    _putenv_s("LC_ALL", value);
#else
    setenv("LC_ALL", value, 1);
#endif
  }
  bool m_had = false;
  std::string m_previous;
};

TEST(OutputCliPromptTest, ExistingFilesFollowThePolicyAndEveryFileIsCounted) {
  CLocaleScope english("C");
  CCliPrompt prompt(false, DamagedNamePolicy::kSkip);
  EXPECT_EQ(prompt.AskExistingFile("x"), ExistingFileAnswer::kNumbered);
  prompt.SetExistingPolicy(cli::ExistingPolicy::kSkip);
  EXPECT_EQ(prompt.AskExistingFile("x"), ExistingFileAnswer::kSkip);
  prompt.SetExistingPolicy(cli::ExistingPolicy::kOverwrite);
  EXPECT_EQ(prompt.AskExistingFile("x"), ExistingFileAnswer::kOverwrite);
  EXPECT_EQ(CCliPrompt(true, DamagedNamePolicy::kSkip).AskExistingFile("x"), ExistingFileAnswer::kOverwrite);

  prompt.FileSettled("a", "a", FileOutcome::kRecovered, 0);
  prompt.FileSettled("b", "b (2)", FileOutcome::kRecovered, 0);
  prompt.FileSettled("c", "c", FileOutcome::kSkipped, 0);
  prompt.FileSettled("d", "d", FileOutcome::kIncomplete, 0);
  prompt.FileSettled("e", "", FileOutcome::kFailed, 28);
  prompt.FileSettled("f", "", FileOutcome::kInterrupted, 0);
  // A skipped damaged name is counted when its file settles, not when asked.
  char name[16];
  EXPECT_EQ(prompt.AskDamagedName("?X", name, sizeof(name)), kDamagedNameSkip);
  prompt.FileSettled("?X", "", FileOutcome::kNameSkipped, 0);
  // Whole folders: one whose damaged name was skipped, one that could not be made.
  prompt.FilesPassedOver(3, FileOutcome::kNameSkipped);
  prompt.FilesPassedOver(2, FileOutcome::kFailed);
  EXPECT_EQ(prompt.Summary(), "2 recovered, 4 failed, 1 written under numbered names, 5 skipped");
  // f was interrupted and two more were never reached: the run was stopped.
  prompt.SetAsked(14);
  EXPECT_EQ(prompt.NotAttempted(), 3u);
  EXPECT_EQ(prompt.Summary(),
            "2 recovered, 4 failed, 1 written under numbered names, 5 skipped, 3 not attempted (stopped)");
  EXPECT_TRUE(prompt.SawError());
  // The failure was told with its reason: the generic "cannot recover" box adds nothing.
  testing::internal::CaptureStderr();
  prompt.ShowMessage(FormatResString(IDS_CANNOT_RECOVER, "e").c_str(), nullptr, MB_OK | MB_ICONERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  prompt.FileSettled("g", "", FileOutcome::kFirstClusterReused, 0);
  // The window's box that follows adds nothing to the line.
  prompt.ShowMessage(FormatResString(IDS_FIRST_CLUSTER_REUSED, "g").c_str(), nullptr, MB_OK | MB_ICONERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "restavo-cli: g: cannot be recovered: its first cluster is now used by another file; nothing was "
            "written\n");

  // A compressed NTFS unit is said to be one, the engine's text last.
  testing::internal::CaptureStderr();
  prompt.ShowMessage("attribute read error: 57 \nSector: 0xffffffffffffffff", nullptr, MB_OK | MB_ICONERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "restavo-cli: the file is compressed (NTFS compression) and cannot be recovered by this version "
            "(attribute read error: 57 Sector: 0xffffffffffffffff)\n");

  CLocaleScope chinese("zh_CN.UTF-8");
  EXPECT_EQ(prompt.Summary(), "2 个已恢复，5 个失败，1 个以编号名称写入，5 个跳过，2 个未尝试（已停止）");
}

TEST(OutputCliPromptTest, DamagedNamesFollowThePolicy) {
  struct Case {
    DamagedNamePolicy policy;
    const char* damaged;
    int answer;
    const char* newName;
  } cases[] = {
      {DamagedNamePolicy::kRename, "?EADME.TXT", kDamagedNameRename, "_EADME.TXT"},
      {DamagedNamePolicy::kRename, "..", kDamagedNameRename, "__"},
      {DamagedNamePolicy::kRename, "", kDamagedNameSkip, ""},
      {DamagedNamePolicy::kSkip, "?EADME.TXT", kDamagedNameSkip, ""},
      {DamagedNamePolicy::kSkipAll, "?EADME.TXT", kDamagedNameSkipAll, ""},
  };
  for (const Case& c : cases) {
    CCliPrompt prompt(false, c.policy);
    char newName[16] = {};
    EXPECT_EQ(prompt.AskDamagedName(c.damaged, newName, sizeof(newName)), c.answer) << c.damaged;
    EXPECT_STREQ(newName, c.newName) << c.damaged;
  }
  // A proposal the caller's buffer cannot hold is not cut short into another name.
  CCliPrompt prompt(false, DamagedNamePolicy::kRename);
  char small[4] = {};
  EXPECT_EQ(prompt.AskDamagedName("?long", small, sizeof(small)), kDamagedNameSkip);
}

TEST(OutputCliPromptTest, ProgressLineShowsPercentAndTheEndOfLongNames) {
  struct Case {
    uint64_t position;
    uint64_t range;
    std::string name;
    const char* expected;
  } cases[] = {
      {0, 0, "a.txt", "[          ]   0% a.txt"},
      {5, 10, "a.txt", "[#####     ]  50% a.txt"},
      {12, 10, "", "[##########] 100% "},
      {1, 3, std::string(45, 'n') + ".txt", "[###       ]  33% ...nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.txt"},
      // Cut inside a UTF-8 sequence: the line starts at the next whole character.
      {0, 1, "\xE4\xB8\xAD" + std::string(39, 'x'), "[          ]   0% ...xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cli::CTerminalProgress::Render(c.position, c.range, c.name, 10), c.expected) << c.name;
  EXPECT_EQ(cli::CTerminalProgress::Render(1, 2, "a", 2, "1.0 KiB  2.0 KiB/s"), "[# ]  50% 1.0 KiB  2.0 KiB/s  a");
}

TEST(OutputCliPromptTest, ProgressAmountShowsBytesAndRate) {
  EXPECT_EQ(cli::CTerminalProgress::RenderAmount(512, 0.0), "512 B");
  EXPECT_EQ(cli::CTerminalProgress::RenderAmount(3 << 20, 2.0), "3.0 MiB  1.5 MiB/s");
  EXPECT_EQ(cli::CTerminalProgress::RenderAmount(5ull << 30, 10.0), "5.0 GiB  512.0 MiB/s");
}

}  // namespace
}  // namespace restavo
