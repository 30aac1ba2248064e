#include "output/output_record.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_codec.h"

namespace restavo {
namespace {

TEST(OutputRecordTest, OnlyANameTheRunDidNotWriteInAFolderItMadeIsKnownFree) {
  COutputRecord record;
  record.FolderCreated("C:\\out\\made");
  record.Written("C:\\out\\made\\Report.TXT");
  record.FolderCreated("C:\\out\\made\\sub\\");  // a trailing separator names the same folder

  struct Case {
    const char* path;
    bool knownAbsent;
  } cases[] = {
      {"C:\\out\\made\\other.txt", true},
      {"C:/out/made/other.txt", true},          // either separator
      {"C:\\out\\made\\report.txt", false},     // written, in another case
      {"C:\\out\\made\\SUB", false},            // a folder the run made
      {"C:\\out\\made\\sub\\deeper.bin", true},
      {"C:\\out\\elsewhere.txt", false},        // a folder that was there before
      {"C:\\out\\made\\caf\xC3\xA9.txt", false},  // beyond ASCII: the system's upper case
      {"C:\\out\\made\\REPORT~1.TXT", false},    // may be a short name of a long one
      {"C:\\out\\made\\other.txt.", false},      // Windows drops the dot
      {"C:\\out\\made\\other ", false},
      {"C:\\out\\made\\con.txt", false},         // devices
      {"C:\\out\\made\\LPT1", false},
      {"C:\\out\\made\\", false},                // no name
      {"relative.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(record.KnownAbsent(c.path), c.knownAbsent) << c.path;
}

TEST(OutputRecordTest, ANameThatCannotBeComparedPlainlyLeavesItsFolderToTheSystem) {
  COutputRecord record;
  record.FolderCreated("C:\\out\\made");
  EXPECT_TRUE(record.KnownAbsent("C:\\out\\made\\file.txt"));
  record.Written("C:\\out\\made\\f\xC4\xB1le.txt");  // dotless i: upper case "FILE.TXT" on NTFS
  EXPECT_FALSE(record.KnownAbsent("C:\\out\\made\\file.txt"));
}

TEST(OutputRecordTest, RemovedFoldersAndWhatTheyHeldAreForgotten) {
  COutputRecord record;
  record.FolderCreated("C:\\out\\a");
  record.FolderCreated("C:\\out\\a\\b");
  record.FolderCreated("C:\\out\\ab");
  record.Removed("C:\\out\\a");
  EXPECT_FALSE(record.KnownAbsent("C:\\out\\a\\x"));
  EXPECT_FALSE(record.KnownAbsent("C:\\out\\a\\b\\x"));
  EXPECT_TRUE(record.KnownAbsent("C:\\out\\ab\\x"));  // only a prefix of the name, not inside
  // Made again, it starts empty.
  record.FolderCreated("C:\\out\\a");
  EXPECT_TRUE(record.KnownAbsent("C:\\out\\a\\b"));
}

// In code page 936 the second byte of a character may be 0x5C: 運 (DF 5C)
// is a folder name, not a separator.
TEST(OutputRecordTest, DoubleByteNamesAreWalkedByCharacter) {
  platform::SetCatalogueCodePage("CP936");  // Windows: the system's, 936 under the tests
  COutputRecord record;
  record.FolderCreated("C:\\out\\\xDF\x5C");
  EXPECT_TRUE(record.KnownAbsent("C:\\out\\\xDF\x5C\\a.txt"));
  EXPECT_FALSE(record.KnownAbsent("C:\\out\\\xDF\\a.txt"));
  platform::SetCatalogueCodePage("UTF-8");
}

TEST(OutputRecordTest, TheScopeSetsTheThreadsRecord) {
  EXPECT_EQ(COutputRecord::Current(), nullptr);
  COutputRecord outer, inner;
  {
    COutputRecordScope outerScope(&outer);
    {
      COutputRecordScope innerScope(&inner);
      EXPECT_EQ(COutputRecord::Current(), &inner);
    }
    EXPECT_EQ(COutputRecord::Current(), &outer);
  }
  EXPECT_EQ(COutputRecord::Current(), nullptr);
}

}  // namespace
}  // namespace restavo
