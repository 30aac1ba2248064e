// The command line's answers to the recovery's questions, and its progress line.
#include <gtest/gtest.h>

#include <string>

#include "cli/recover_progress.h"
#include "cli/recover_prompt.h"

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
}

}  // namespace
}  // namespace restavo
