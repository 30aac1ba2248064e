/*
 * Runs PrepareOutputPath and CreateFolderChain on real folders under a scratch directory emptied
 * for each test. The fixture installs a scripted prompt through CPromptScope to answer the
 * damaged-name question and collect error messages. It also swaps in an observer that records the
 * paths passed to folder-creation notifications, and TearDown restores the previous one. Prepare
 * copies a path into a zeroed buffer, resets both skip flags and calls PrepareOutputPath. Tests
 * then compare the rewritten buffer, the folders on disk, the questions asked and the
 * notifications sent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "output/output_path.h"
#include "platform/output_fs.h"
#include "platform/shell_notify.h"
#include "support/test_paths.h"

namespace restavo {
namespace {

using test::Child;
using test::Exists;
using test::IsFolder;

// Collects every notified path; SetUp clears it so each test sees only its own.
std::vector<std::string> g_notified;
void RecordNotification(const char* path) { g_notified.push_back(path); }

// Tests write paths with '/', while the buffer comes back with backslashes, so expected values are
// converted the same way.
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class PrepareOutputPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notified.clear();
    m_previousObserver = platform::SetFolderCreatedObserver(RecordNotification);
    // The test's own name keeps each test's folders apart.
    m_root = test::FreshDir(std::string("prepare_output_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { platform::SetFolderCreatedObserver(m_previousObserver); }

  // Runs PrepareOutputPath on `path` in a 1024-byte buffer.
  bool Prepare(const std::string& path, bool showErrors = true) {
    std::memset(m_buffer, 0, sizeof(m_buffer));
    // Copies at most one byte less than the buffer, so the memset's final zero always ends the
    // string.
    std::strncpy(m_buffer, path.c_str(), sizeof(m_buffer) - 1);
    m_skip = false;
    m_skipAll = false;
    return PrepareOutputPath(m_buffer, sizeof(m_buffer), showErrors, &m_skip, &m_skipAll);
  }

  std::string m_root;
  char m_buffer[kOutputPathSize];
  bool m_skip = false;
  bool m_skipAll = false;
  test::CScriptedPrompt m_prompt;
  // Declared after m_prompt, so the scope is built after the prompt and destroyed before it. The
  // previous prompt is then restored while m_prompt still exists.
  test::CPromptScope m_scope{&m_prompt};
  platform::FolderCreatedObserver m_previousObserver = nullptr;
};

TEST_F(PrepareOutputPathTest, RenamedComponentIsWrittenBackAndTheChainCreated) {
  m_prompt.m_damagedAnswers.push_back({kDamagedNameRename, "REPORTS"});
  ASSERT_TRUE(Prepare(m_root + "/out/?EPORTS"));
  EXPECT_FALSE(m_skip);
  EXPECT_FALSE(m_skipAll);
  EXPECT_EQ(m_prompt.m_damagedAsked, std::vector<std::string>{"?EPORTS"});
  EXPECT_EQ(std::string(m_buffer), Backslashed(m_root + "/out/REPORTS"));
  EXPECT_TRUE(IsFolder(Child(Child(m_root, "out"), "REPORTS")));
  // One notification arrives, carrying the whole final path, even though both "out" and "REPORTS"
  // were created.
  EXPECT_EQ(g_notified, std::vector<std::string>{m_buffer});
}

TEST_F(PrepareOutputPathTest, SkipAnswersCreateNothingAndLeaveTheBufferUnrenamed) {
  struct Case {
    int answer;
    bool skip;
    bool skipAll;
  } cases[] = {{kDamagedNameSkip, true, false}, {kDamagedNameSkipAll, false, true}};
  for (const Case& c : cases) {
    m_prompt.m_damagedAnswers.push_back({c.answer, ""});
    // "out" comes before the damaged component yet is never created, so every component is
    // questioned before any folder is made.
    EXPECT_TRUE(Prepare(m_root + "/out/?EPORTS/more"));
    EXPECT_EQ(m_skip, c.skip);
    EXPECT_EQ(m_skipAll, c.skipAll);
    EXPECT_EQ(std::string(m_buffer), Backslashed(m_root + "/out/?EPORTS/more"));
    EXPECT_FALSE(Exists(Child(m_root, "out")));
  }
  EXPECT_TRUE(g_notified.empty());
}

TEST_F(PrepareOutputPathTest, EveryDamagedComponentIsAskedAbout) {
  ASSERT_TRUE(Prepare(m_root + "/a?/b/c??"));
  EXPECT_EQ(m_prompt.m_damagedAsked, (std::vector<std::string>{"a?", "c??"}));
  // With no scripted answers the prompt renames to ProposeNewName's proposal, which here turns
  // each '?' into '_'.
  EXPECT_EQ(std::string(m_buffer), Backslashed(m_root + "/a_/b/c__"));
  EXPECT_TRUE(IsFolder(Child(Child(Child(m_root, "a_"), "b"), "c__")));
  // Three new folders still give a single notification.
  EXPECT_EQ(g_notified.size(), 1u);
}

TEST_F(PrepareOutputPathTest, ExistingFolderCreatesNothingAndTellsNoOne) {
  EXPECT_TRUE(Prepare(m_root));
  // A trailing separator on a folder that already exists changes nothing either.
  EXPECT_TRUE(Prepare(m_root + "/"));
  EXPECT_TRUE(g_notified.empty());
  EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(PrepareOutputPathTest, TrailingBackslashStaysAndMakesNoExtraFolder) {
  ASSERT_TRUE(Prepare(m_root + "/new/"));
  EXPECT_EQ(std::string(m_buffer), Backslashed(m_root + "/new/"));
  EXPECT_TRUE(IsFolder(Child(m_root, "new")));
  EXPECT_EQ(g_notified.size(), 1u);
}

TEST_F(PrepareOutputPathTest, EmptyPathIsNothingToDo) {
  EXPECT_TRUE(Prepare(""));
  EXPECT_TRUE(g_notified.empty());
}

TEST_F(PrepareOutputPathTest, FailureAfterCreatingAParentRemovesWhatThisCallMade) {
  // "made\.." already exists once "made" does, so creating it fails after
  // "made" and "made\inner" were created by this call.
  ASSERT_TRUE(platform::CreateFolder(Child(m_root, "kept").c_str()));
  EXPECT_FALSE(Prepare(m_root + "/kept/made/inner/../x"));
  EXPECT_TRUE(IsFolder(Child(m_root, "kept")));
  // Both "made" and "made\inner" are gone, while "kept", which existed before the call, stays.
  EXPECT_FALSE(Exists(Child(Child(m_root, "kept"), "made")));
  EXPECT_TRUE(g_notified.empty());
  ASSERT_EQ(m_prompt.m_messages.size(), 1u);  // the system's reason
  // The high nibble of the flags holds the icon, which must be the error icon.
  EXPECT_EQ(m_prompt.m_messages[0].flags & 0xF0u, static_cast<UINT>(MB_ICONERROR));

  m_prompt.m_messages.clear();
  // With showErrors false the same cleanup happens, but nothing is shown.
  EXPECT_FALSE(Prepare(m_root + "/kept/made/inner/../x", false));
  EXPECT_TRUE(m_prompt.m_messages.empty());
  EXPECT_FALSE(Exists(Child(Child(m_root, "kept"), "made")));
}

TEST_F(PrepareOutputPathTest, AFileInTheWayIsNotTakenForAFolder) {
  test::WriteText(Child(m_root, "file.txt"), "keep me");
  // A file is refused both as the target and as a parent, and its contents are left alone.
  EXPECT_FALSE(Prepare(m_root + "/file.txt"));
  EXPECT_FALSE(Prepare(m_root + "/file.txt/sub"));
  EXPECT_EQ(test::ReadText(Child(m_root, "file.txt")), "keep me");
  EXPECT_TRUE(g_notified.empty());
}

// 260 bytes on Windows, PATH_MAX natively.
TEST_F(PrepareOutputPathTest, PathsBeyondThePlatformLimitAreRefusedSilently) {
  std::string longPath = m_root + "/";
  while (longPath.size() <= kMaxFolderPath) longPath += std::string(200, 'n') + "/";
  // The path is exactly one byte over kMaxFolderPath. The buffer below has 64 bytes to spare, so
  // the refusal comes from length alone.
  longPath.resize(kMaxFolderPath + 1);
  std::vector<char> buffer(longPath.begin(), longPath.end());
  buffer.resize(longPath.size() + 64, '\0');
  EXPECT_FALSE(PrepareOutputPath(buffer.data(), buffer.size(), true, &m_skip, &m_skipAll));
  EXPECT_TRUE(m_prompt.m_messages.empty());
  // Shorter ones are made (Windows itself stops at 248 for folders); natively
  // far beyond Windows' 259 bytes.
  longPath.resize(kMaxFolderPath > 259 ? 600 : 240);
  // Dropping a trailing '/' makes IsFolder check the exact name that was created.
  if (longPath.back() == '/') longPath.pop_back();
  EXPECT_TRUE(Prepare(longPath));
  EXPECT_TRUE(IsFolder(longPath));
}

TEST_F(PrepareOutputPathTest, RepairedPathThatDoesNotFitTheBufferIsRefused) {
  const std::string path = m_root + "/?";
  // The buffer fits "root/?" and its terminator with no spare byte. "longer" needs five more
  // bytes, so neither the full nor a cut-down name may be created.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  m_prompt.m_damagedAnswers.push_back({kDamagedNameRename, "longer"});
  bool skip = false;
  bool skipAll = false;
  EXPECT_FALSE(PrepareOutputPath(buffer.data(), buffer.size(), true, &skip, &skipAll));
  EXPECT_FALSE(Exists(Child(m_root, "longer")));
  EXPECT_FALSE(Exists(Child(m_root, "lon")));
}

TEST_F(PrepareOutputPathTest, CreateFolderChainRecordsTheOutermostFolderItMade) {
  char topmost[kMaxFolderPath + 1] = {};
  bool created = false;
  const std::string path = Backslashed(m_root + "/one/two/three");
  ASSERT_TRUE(CreateFolderChain(path.c_str(), true, topmost, &created));
  EXPECT_TRUE(created);
  EXPECT_EQ(std::string(topmost), Backslashed(m_root + "/one"));

  // Reset before the second call: on an existing chain, topmost stays empty and created stays
  // false.
  topmost[0] = '\0';
  created = false;
  ASSERT_TRUE(CreateFolderChain(path.c_str(), true, topmost, &created));
  EXPECT_FALSE(created);
  EXPECT_STREQ(topmost, "");
}

}  // namespace
}  // namespace restavo
