/*
 * Tests the output helpers that edit path strings in place, join folders and names within a buffer
 * size, remove folder trees and read-only files, and show a system error text. The string tests
 * run tables of cases through Apply or a local buffer. The file tests each work in a fresh scratch
 * folder and check the disk afterwards. The last test installs a scripted prompt for its scope and
 * inspects the one message it receives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "output/file_system_helpers.h"
#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"

namespace restavo {
namespace {

using test::Child;
using test::Exists;

// The helpers edit the buffer in place and may shorten it. The extra nul belongs to the string's
// own bytes, and c_str() then returns the text up to the first nul the helper left.
std::string Apply(void (*operation)(char*), const std::string& input) {
  std::string buffer = input;
  buffer.push_back('\0');
  operation(&buffer[0]);
  return buffer.c_str();
}

// Separators of the other kind are turned and those already of the wanted kind stay. Text without
// separators, or an empty text, comes back unchanged.
TEST(OutputHelpersTest, ConvertSlashesTurnsOneDirectionOnly) {
  struct Case {
    const char* input;
    bool toForward;
    const char* expected;
  } cases[] = {
      {"C:/out/a\\b", false, "C:\\out\\a\\b"},
      {"C:/out/a\\b", true, "C:/out/a/b"},
      {"", false, ""},
      {"no separators", true, "no separators"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.input;
    buffer.push_back('\0');
    ConvertSlashes(&buffer[0], c.toForward);
    EXPECT_STREQ(buffer.c_str(), c.expected) << c.input << " toForward=" << c.toForward;
  }
}

// Tab, CR and LF count as blanks, so "\r\n" goes only at the trailing end, and an all-blank input
// becomes empty.
TEST(OutputHelpersTest, TrimmingRemovesControlBytesAndBlanksAtOneEndOnly) {
  struct Case {
    const char* input;
    const char* leading;
    const char* trailing;
  } cases[] = {
      {" \t a b \r\n", "a b \r\n", " \t a b"},
      {"   ", "", ""},
      {"", "", ""},
      {"x", "x", "x"},
      // Bytes of multibyte characters are above 0x20 and stay.
      {" \xE4\xB8\xAD ", "\xE4\xB8\xAD ", " \xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(TrimLeadingBlanks, c.input), c.leading) << '[' << c.input << ']';
    EXPECT_EQ(Apply(TrimTrailingBlanks, c.input), c.trailing) << '[' << c.input << ']';
  }
}

// Forward slashes become backslashes and one trailing separator goes, together with a trailing
// blank. "C:\" keeps its backslash because it is a drive root.
TEST(OutputHelpersTest, NormalizeFolderPathKeepsADriveRootsBackslash) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"C:\\", "C:\\"},
      {"D:\\out\\ ", "D:\\out"},
      {"D:/out/", "D:\\out"},
      {"D:\\out\\\\", "D:\\out\\"},  // only one backslash goes
      {"C:", "C:"},
      {"/home/u/out/", "\\home\\u\\out"},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(NormalizeFolderPath, c.input), c.expected) << c.input;
}

// Leading separators of the name are dropped, leading blanks of the folder are trimmed, and "C:"
// takes no backslash. A folder already ending in either separator gets none added, and an empty
// name leaves the folder alone.
TEST(OutputHelpersTest, JoinPathPutsOneBackslashBetweenFolderAndName) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:", "\\x.txt", "C:x.txt"},
      {"C:\\", "x", "C:\\x"},
      {"  D:\\out", "a", "D:\\out\\a"},
      {"", "a", "a"},
      {"D:\\out", "", "D:\\out"},
      {"D:\\out", "\\/", "D:\\out"},
      {"D:\\out/", "/a", "D:\\out/a"},
      {"out", "\\\\a\\b", "out\\a\\b"},
      {"C", "x", "C\\x"},
  };
  for (const Case& c : cases) {
    char out[MAX_PATH];
    EXPECT_TRUE(JoinPath(out, sizeof(out), c.folder, c.name)) << c.folder << " + " << c.name;
    EXPECT_STREQ(out, c.expected) << c.folder << " + " << c.name;
  }
}

TEST(OutputHelpersTest, JoinPathRefusesWhatDoesNotFitOrIsMissing) {
  char out[8];
  std::strcpy(out, "old");
  // "folder\name" needs 11 characters plus the terminator, which is more than 8; the buffer is
  // left empty.
  EXPECT_FALSE(JoinPath(out, sizeof(out), "folder", "name"));  // 11 bytes needed
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(JoinPath(out, sizeof(out), "abc", "def"));  // exactly 7 + terminator
  EXPECT_STREQ(out, "abc\\def");
  // Without a folder or a name nothing is touched.
  EXPECT_FALSE(JoinPath(out, sizeof(out), nullptr, "a"));
  EXPECT_FALSE(JoinPath(out, sizeof(out), "a", nullptr));
  EXPECT_STREQ(out, "abc\\def");
  // A null buffer is refused.
  EXPECT_FALSE(JoinPath(nullptr, 10, "a", "b"));
}

TEST(OutputHelpersTest, RemoveFolderTreeRemovesReadOnlyFilesAndSubfolders) {
  const std::string root = test::FreshDir("output_remove_tree");
  const std::string top = Child(root, "top");
  const std::string sub = Child(top, "sub");
  ASSERT_TRUE(platform::CreateFolder(top.c_str()));
  ASSERT_TRUE(platform::CreateFolder(sub.c_str()));
  ASSERT_TRUE(platform::CreateFolder(Child(sub, "empty").c_str()));
  test::WriteText(Child(top, "locked.txt"), "x");
  ASSERT_TRUE(platform::SetAttributes(Child(top, "locked.txt").c_str(), platform::kAttributeReadOnly));
  test::WriteText(Child(sub, "a.bin"), "aa");
  test::WriteText(Child(sub, "b.bin"), "bb");
  test::WriteText(Child(root, "beside.txt"), "stays");

  // Given with a trailing separator and a leading blank, as callers may.
  EXPECT_TRUE(RemoveFolderTree((" " + top + test::kSeparator).c_str()));
  EXPECT_FALSE(Exists(top));
  EXPECT_TRUE(Exists(root));
  EXPECT_EQ(test::ReadText(Child(root, "beside.txt")), "stays");

  // A path that does not exist counts as removed.
  EXPECT_TRUE(RemoveFolderTree(Child(root, "never-was").c_str()));
}

TEST(OutputHelpersTest, ForceDeleteFileDeletesAReadOnlyFile) {
  const std::string path = Child(test::FreshDir("output_force_delete"), "ro.txt");
  test::WriteText(path, "x");
  ASSERT_TRUE(platform::SetAttributes(path.c_str(), platform::kAttributeReadOnly));
  EXPECT_TRUE(ForceDeleteFile(path.c_str()));
  EXPECT_FALSE(Exists(path));
  // The file is already gone, so the second call fails.
  EXPECT_FALSE(ForceDeleteFile(path.c_str()));
}

TEST(OutputHelpersTest, ShowSystemErrorShowsTheSystemTextUnderTheErrorCaption) {
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  ShowSystemError(5);
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0].text, platform::SystemErrorText(5));
  EXPECT_FALSE(prompt.m_messages[0].text.empty());
  EXPECT_EQ(platform::CatalogueToUtf8(prompt.m_messages[0].caption), "错误");
  // Only the icon bits (0xF0) of the flags are compared.
  EXPECT_EQ(prompt.m_messages[0].flags & 0xF0u, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
}  // namespace restavo
