#include <gtest/gtest.h>

#include <string>

#include "core/output_test_prompt.h"
#include "output/damaged_name.h"
#include "platform/resource_strings.h"
#include "platform/text_codec.h"

namespace restavo {
namespace {

TEST(DamagedNameTest, ProposalReplacesEveryLostCharacter) {
  struct Case {
    const char* damaged;
    const char* proposal;
  } cases[] = {
      {"a?b?.txt", "a_b_.txt"},
      {"?EADME.TXT", "_EADME.TXT"},
      {"\xE4\xB8\xAD?\xE6\x96\x87", "\xE4\xB8\xAD_\xE6\x96\x87"},  // multibyte neighbours untouched
      {"\xD6\xD0?.txt", "\xD6\xD0_.txt"},                          // a code page 936 character
      {"plain.txt", "plain.txt"},
      // Names that would leave their folder are proposed as names inside it.
      {"..\\..\\evil", ".._.._evil"},
      {"a/b", "a_b"},
      {"..", "__"},
      {".", "_"},
      {"tab\there", "tab_here"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposeNewName(c.damaged), c.proposal) << c.damaged;
}

TEST(DamagedNameTest, DamagedNamesAreTheOnesThatCannotBeWrittenAsTheyStand) {
  struct Case {
    const char* name;
    bool damaged;
  } cases[] = {
      {"?EADME.TXT", true}, {"a\\b", true},  {"a/b", true},         {"..", true},
      {".", true},          {"a\nb", true},  {"README.TXT", false}, {"...txt", false},
      {"a+b,c;d=e[f].txt", false},  // long names may hold these
      {"\xE4\xB8\xAD\xE6\x96\x87.doc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDamagedName(c.name), c.damaged) << c.name;
}

TEST(DamagedNameTest, CheckRefusesEmptyAndInvalidNames) {
  struct Case {
    const char* name;
    unsigned expected;
  } cases[] = {
      {"", IDS_NAME_EMPTY},
      {"a:b", IDS_NAME_INVALID},   {"a+b", IDS_NAME_INVALID},  {"a\"b", IDS_NAME_INVALID},
      {"a*b", IDS_NAME_INVALID},   {"a,b", IDS_NAME_INVALID},  {"a/b", IDS_NAME_INVALID},
      {"a;b", IDS_NAME_INVALID},   {"a<b", IDS_NAME_INVALID},  {"a=b", IDS_NAME_INVALID},
      {"a>b", IDS_NAME_INVALID},   {"a?b", IDS_NAME_INVALID},  {"a[b", IDS_NAME_INVALID},
      {"a\\b", IDS_NAME_INVALID},  {"a]b", IDS_NAME_INVALID},  {"a|b", IDS_NAME_INVALID},
      {"a\x1F", IDS_NAME_INVALID}, {".", IDS_NAME_INVALID},    {"..", IDS_NAME_INVALID},
      {"README.TXT", 0},           {"a b-c_d.txt", 0},         {"\xE4\xB8\xAD\xE6\x96\x87.txt", 0},
      {"...x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewName(c.name), c.expected) << '[' << c.name << ']';
}

TEST(DamagedNameTest, RenameShowsTheCheckMessageAndKeepsTheQuestionOpen) {
  test::CScriptedPrompt prompt;
  EXPECT_EQ(ConfirmRename("README.TXT", prompt), kDamagedNameRename);
  EXPECT_TRUE(prompt.m_messages.empty());

  EXPECT_EQ(ConfirmRename("", prompt), 0);
  EXPECT_EQ(ConfirmRename("a:b", prompt), 0);
  ASSERT_EQ(prompt.m_messages.size(), 2u);
  EXPECT_EQ(platform::CatalogueToUtf8(prompt.m_messages[0].text), "新的文件名不能为空。请输入新的文件名。");
  EXPECT_EQ(platform::CatalogueToUtf8(prompt.m_messages[1].text), "无效的文件名。");
  for (const auto& message : prompt.m_messages) {
    EXPECT_EQ(message.flags & 0xF0u, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(message.caption.empty());  // the application name
  }
}

// In code page 936 the second byte of a character may be "\\" (0x5C), "[" or
// "|": such a character is neither damage nor a separator.
class DamagedNameCp936Test : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCatalogueCodePage("CP936"); }  // Windows: the system's, 936 here
  void TearDown() override { platform::SetCatalogueCodePage("UTF-8"); }
};

TEST_F(DamagedNameCp936Test, SecondBytesOfCharactersAreNoCharactersOfTheirOwn) {
  const std::string yun = "\xDF\x5C";  // a character whose second byte is a backslash
  const std::string cheng = "\x81\x5C";
  EXPECT_FALSE(IsDamagedName(yun + ".txt"));
  EXPECT_FALSE(HoldsSeparator(cheng + yun));
  EXPECT_EQ(CheckNewName(yun + cheng + ".txt"), 0u);
  EXPECT_EQ(ProposeNewName("?" + yun + "?.txt"), "_" + yun + "_.txt");
  // A real separator or "?" after such a character is still one.
  EXPECT_TRUE(IsDamagedName(yun + "\\x"));
  EXPECT_TRUE(HoldsSeparator(yun + "/"));
  EXPECT_EQ(CheckNewName(yun + "|"), static_cast<unsigned>(IDS_NAME_INVALID));
  // A backslash before a lead byte is one; a lead byte at the end, or before
  // a byte no character ends with, stands alone.
  EXPECT_TRUE(IsDamagedName("ab\\" "\xDF"));
  EXPECT_FALSE(IsDamagedName("ab\xDF"));
  EXPECT_EQ(ProposeNewName("\xDF?\xDF/"), "\xDF_\xDF_");
}

TEST(DamagedNameTest, UsableNamesStayInsideTheirFolder) {
  EXPECT_TRUE(IsUsableName("a+b [1].txt"));
  EXPECT_TRUE(IsUsableName("_EADME.TXT"));
  EXPECT_FALSE(IsUsableName(""));
  EXPECT_FALSE(IsUsableName(".."));
  EXPECT_FALSE(IsUsableName("a\\b"));
  EXPECT_FALSE(IsUsableName("a?b"));
}

}  // namespace
}  // namespace restavo
