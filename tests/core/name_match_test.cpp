// The name search: the matcher over a table of search texts and names (ASCII,
// code page 936 names, wildcards, whole names, case), and the walk that finds
// the next folder holding a match in the tree's order. Names are code page 936
// bytes: natively the catalogue is set to it, on Windows the system's ANSI
// code page is (the test harness runs Wine with it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_find.h"
#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "catalogue/name_match.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/text_codec.h"

namespace restavo {
namespace {

// 恢复文件.txt, 文.txt, ＡＢＣ and ａｂｃ (full-width), and two characters whose
// second byte is an ASCII letter: 0x81 'A' and 0x81 'a'.
const char* const kChinese = "\xbb\xd6\xb8\xb4\xce\xc4\xbc\xfe.txt";
const char* const kOneChinese = "\xce\xc4.txt";
const char* const kFullUpper = "\xa3\xc1\xa3\xc2\xa3\xc3";
const char* const kFullLower = "\xa3\xe1\xa3\xe2\xa3\xe3";
const char* const kTrailUpperA = "\x81\x41";
const char* const kTrailLowerA = "\x81\x61";

class NameMatchTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCatalogueCodePage("CP936"); }
  void TearDown() override { platform::SetCatalogueCodePage("UTF-8"); }
};

TEST_F(NameMatchTest, TableOfSearchTextsAndNames) {
  struct Case {
    const char* text;
    bool wholeName;
    bool matchCase;
    const char* name;
    bool matches;
  } const cases[] = {
      // A plain text matches anywhere in the name, in any case...
      {"report", false, false, "Quarterly report.txt", true},
      {"REPORT", false, false, "Quarterly report.txt", true},
      {"Report", false, true, "Quarterly report.txt", false},
      {"report", false, true, "Quarterly report.txt", true},
      {"reports", false, false, "Quarterly report.txt", false},
      // ...or only as the whole name.
      {"report", true, false, "Quarterly report.txt", false},
      {"quarterly REPORT.TXT", true, false, "Quarterly report.txt", true},
      {"quarterly REPORT.TXT", true, true, "Quarterly report.txt", false},
      // Wildcards match whole names, "*" any run (none included), "?" one character.
      {"*.TXT", false, false, "README.TXT", true},
      {"*.txt", false, false, "notes.txt.bak", false},
      {"*.txt*", false, false, "notes.txt.bak", true},
      {"r*e", false, false, "readme", true},
      {"r*e", false, false, "readmes", false},
      {"*", false, false, "anything at all", true},
      {"????", false, false, "abcd", true},
      {"????", false, false, "abc", false},
      {"a**b", false, false, "ab", true},
      {"*ab", false, false, "aaab", true},  // the run backs off
      {"*a?c*", false, false, "xxabxabcx", true},
      {"?EADME.TXT", false, true, "?EADME.TXT", true},  // a lost character shows as "?" too
      // Code page 936: a double-byte character is one character.
      {"\xce\xc4\xbc\xfe", false, false, kChinese, true},  // 文件
      {"\xbb\xd6*.TXT", false, false, kChinese, true},     // 恢*.TXT
      {"?.txt", false, false, kOneChinese, true},
      {"??.txt", false, false, kOneChinese, false},
      {"?\xb8\xb4*", false, false, kChinese, true},        // ?复*
      {"\xb8\xb4", true, false, kChinese, false},
      {"\xc4\xbc", false, false, kChinese, false},         // bytes across two characters are no character
      // A second byte is never an ASCII letter, in either case.
      {"A", false, false, kTrailUpperA, false},
      {"a", false, false, kTrailLowerA, false},
      {"A", false, true, kTrailUpperA, false},
      {"?", false, false, kTrailUpperA, true},
      {kTrailLowerA, false, false, kTrailUpperA, false},   // two different characters, not cases of one
      // Full-width letters fold like ASCII ones.
      {kFullLower, false, false, kFullUpper, true},
      {kFullLower, false, true, kFullUpper, false},
      {"abc", false, false, kFullUpper, false},
      // A lead byte at the end of broken text is a character of its own.
      {"abc?", false, false, "abc\x81", true},
      // Nothing answers an empty search text.
      {"", false, false, "name", false},
      {"", true, false, "", false},
  };
  for (const Case& c : cases) {
    CNameMatcher matcher(c.text, c.wholeName, c.matchCase);
    EXPECT_EQ(matcher.Matches(c.name), c.matches)
        << "\"" << c.text << "\" whole " << c.wholeName << " case " << c.matchCase << " against \"" << c.name << "\"";
  }
}

// A small catalogue in a tree:
//   .            files: README.TXT, report.doc
//     Documents  files: 恢复文件.txt, Old report.txt (deleted)
//       Reports  files: notes.txt (deleted), summary.txt
//     Trash      (deleted) files: OLD.TXT
class CatalogueFindTest : public NameMatchTest {
 protected:
  void SetUp() override {
    NameMatchTest::SetUp();
    m_root = AddFolder(1, 0, ".");
    m_documents = AddFolder(2, m_root, "Documents");
    m_reports = AddFolder(3, m_documents, "Reports");
    m_trash = AddFolder(4, m_root, "Trash");
    AddFile(1, 10, "README.TXT", false);
    AddFile(1, 11, "report.doc", false);
    AddFile(2, 12, kChinese, false);
    AddFile(2, 13, "Old report.txt", true);
    AddFile(3, 14, "notes.txt", true);
    AddFile(3, 15, "summary.txt", false);
    AddFile(4, 16, "OLD.TXT", true);
  }

  TreeItem AddFolder(uint32_t id, TreeItem parent, const char* name) {
    m_map.Enter(id, new CFolderEntry(id, id, 0));
    return m_tree.InsertItem(parent == 0 ? kTreeRoot : parent, kTreeSort, name, 1, 1, static_cast<intptr_t>(id));
  }
  void AddFile(uint32_t folder, uint32_t id, const char* name, bool deleted) {
    m_map.Find(folder)->AddFile(id, id, 0, name, 1, 0, 0, 0, 0, 0, deleted);
  }
  // Every folder the search stops at, from the top to the end.
  std::vector<TreeItem> Stops(const char* text) {
    CNameMatcher matcher(text, false, false);
    std::vector<TreeItem> stops;
    for (TreeItem at = FindNextFolderWithMatch(View(), matcher, 0); at != 0;
         at = FindNextFolderWithMatch(View(), matcher, at)) {
      stops.push_back(at);
    }
    return stops;
  }
  CCatalogueView View() { return {&m_tree, &m_map, &m_lock}; }

  CInMemoryTree m_tree;
  CFolderMap m_map;
  CCriticalSection m_lock;
  TreeItem m_root = 0, m_documents = 0, m_reports = 0, m_trash = 0;
};

TEST_F(CatalogueFindTest, TreeOrderVisitsEachFolderBeforeTheFoldersBelowIt) {
  std::vector<TreeItem> order;
  for (TreeItem at = NextInTreeOrder(&m_tree, 0); at != 0; at = NextInTreeOrder(&m_tree, at)) order.push_back(at);
  EXPECT_EQ(order, (std::vector<TreeItem>{m_root, m_documents, m_reports, m_trash}));
}

TEST_F(CatalogueFindTest, StopsAtEachFolderWhoseListHoldsAMatch) {
  struct Case {
    const char* text;
    std::vector<TreeItem> stops;
  } const cases[] = {
      {"report", {m_root, m_documents}},  // Reports is a row of Documents' list; its files do not match
      {"old", {m_documents, m_trash}},
      {"*.txt", {m_root, m_documents, m_reports, m_trash}},
      {"\xce\xc4\xbc\xfe", {m_documents}},  // 文件
      {"trash", {m_root}},                  // a subfolder's name is a row of its parent
      {".", {m_root, m_documents, m_reports, m_trash}},
      {"nothing like it", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Stops(c.text), c.stops) << c.text;
}

TEST_F(CatalogueFindTest, FilesTheDeletedOnlyFilterHidesAreNotFound) {
  for (uint32_t id : {1u, 2u, 3u}) m_map.Find(id)->SetDeletedOnlyFilter(true);
  EXPECT_EQ(Stops("report"), (std::vector<TreeItem>{m_documents}));  // README and report.doc are hidden
  EXPECT_EQ(Stops("summary"), std::vector<TreeItem>{});
  for (uint32_t id : {1u, 2u, 3u}) m_map.Find(id)->SetDeletedOnlyFilter(false);
  EXPECT_EQ(Stops("summary"), (std::vector<TreeItem>{m_reports}));
}

TEST_F(CatalogueFindTest, TheWalkGoesOnAfterTheGivenFolderAndEndsAtTheTreesEnd) {
  CNameMatcher matcher("txt", false, false);
  EXPECT_EQ(FindNextFolderWithMatch(View(), matcher, m_documents), m_reports);
  EXPECT_EQ(FindNextFolderWithMatch(View(), matcher, m_reports), m_trash);
  EXPECT_EQ(FindNextFolderWithMatch(View(), matcher, m_trash), 0u);
  // Up to a given folder, that one included.
  CNameMatcher trashOnly("OLD.TXT", true, false);
  EXPECT_EQ(FindNextFolderWithMatch(View(), trashOnly, 0, m_reports), 0u);
  EXPECT_EQ(FindNextFolderWithMatch(View(), trashOnly, 0, m_trash), m_trash);
  EXPECT_EQ(FindNextFolderWithMatch(View(), CNameMatcher("", false, false), 0), 0u);
}

}  // namespace
}  // namespace restavo
