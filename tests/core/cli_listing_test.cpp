#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "cli/body_format.h"
#include "cli/catalogue_walk.h"
#include "cli/list_format.h"
#include "cli/listed_text.h"
#include "platform/memory/in_memory_tree.h"

namespace restavo {
namespace cli {
namespace {

FILETIME Ticks(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

TEST(CliListingTest, FileTimesPrintAsUtcAndZeroAsNothing) {
  const struct {
    uint64_t ticks;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "1601-01-01 00:00:00"},
      {116444736000000000ull, "1970-01-01 00:00:00"},
      {125963423999999999ull, "2000-02-29 23:59:59"},
      {126444736000000000ull, "2001-09-09 01:46:40"},
      {0xFFFFFFFFFFFFFFFFull, "60056-05-28 05:36:10"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileTime(Ticks(c.ticks)), c.text) << c.ticks;
}

// A hand-filled catalogue: a placeholder at the top, a folder shown under two
// items, deleted entries at depth, and an item whose folder is not in the map.
class CliCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFolderEntry* root = Add(5, false);
    CFolderEntry* docs = Add(10, false);
    CFolderEntry* old = Add(11, true);
    CFolderEntry* clean = Add(12, false);
    CFolderEntry* placeholder = Add(40, true);
    CFolderEntry* shared = Add(41, false);
    root->InsertAsRoot(".", false, &m_tree);
    placeholder->InsertAsRoot("$$folder_40", true, &m_tree);
    docs->InsertUnderParent("docs", false, root, &m_tree, 0, nullptr);
    old->InsertUnderParent("Old", true, docs, &m_tree, 0, nullptr);
    clean->InsertUnderParent("clean", false, root, &m_tree, 0, nullptr);
    shared->InsertUnderParent("shared", false, placeholder, &m_tree, 0, nullptr);
    shared->InsertUnderParent("shared", false, clean, &m_tree, 0, nullptr);
    m_tree.InsertItem(m_tree.GetChild(kTreeRoot), kTreeSort, "stray", 1, 1, 99);

    root->AddFile(20, 7, 0, "a.txt", 3, 0, 0, 0, 0xD53E8000u, 0x19DB1DE, false);
    docs->AddFile(21, 8, 0, "gone.doc", 0, 1, 0, 0, 0, 0, true);
    docs->AddFile(22, 9, 0, "live.doc", 1, 0, 0, 0, 0, 0, false);
    old->AddFile(23, 10, 0, "x", 1, 0, 0, 0, 0, 0, true);
    shared->AddFile(24, 11, 0, "s.bin", 2, 0, 0, 0, 0, 0, false);
    docs->m_files[0].m_recoverable = 40;
    old->m_files[0].m_recoverable = 100;
    m_items = CollectFolderItems(m_tree, m_map);
  }

  CFolderEntry* Add(uint32_t id, bool deleted) {
    auto* folder = new CFolderEntry(id, id, 0);
    folder->m_deleted = deleted;
    m_map.Enter(id, folder);
    return folder;
  }

  std::string Listing(bool deletedOnly) {
    ListingFilter filter;
    filter.deletedOnly = deletedOnly;
    return Listing(filter);
  }

  std::string Listing(const ListingFilter& filter, bool body = false) {
    std::FILE* out = std::tmpfile();
    if (body)
      WriteBodyListing(m_items, filter, out, BodyFactsLookup());
    else
      WriteListing(m_items, filter, out);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    std::fclose(out);
    return text;
  }

  CFolderMap m_map;
  CInMemoryTree m_tree;
  std::vector<FolderItemPath> m_items;
};

TEST_F(CliCatalogueTest, ListsEveryItemInPreOrderWithItsFiles) {
  EXPECT_EQ(Listing(false),
            "kind\tid\tdeleted\tsize\tmodified\tcreated\tpath\trecoverable\n"
            "d\t5\t0\t\t\t\t.\t\n"
            "f\t20\t0\t3\t1970-01-01 00:00:00\t\t./a.txt\t\n"
            "d\t12\t0\t\t\t\t./clean\t\n"
            "d\t41\t0\t\t\t\t./clean/shared\t\n"
            "f\t24\t0\t2\t\t\t./clean/shared/s.bin\t\n"
            "d\t10\t0\t\t\t\t./docs\t\n"
            "f\t21\t1\t4294967296\t\t\t./docs/gone.doc\t40\n"
            "f\t22\t0\t1\t\t\t./docs/live.doc\t\n"
            "d\t11\t1\t\t\t\t./docs/Old\t\n"
            "f\t23\t1\t1\t\t\t./docs/Old/x\t100\n"
            "d\t99\t0\t\t\t\t./stray\t\n"
            "d\t40\t1\t\t\t\t$$folder_40\t\n"
            "d\t41\t0\t\t\t\t$$folder_40/shared\t\n"
            "f\t24\t0\t2\t\t\t$$folder_40/shared/s.bin\t\n");
}

TEST_F(CliCatalogueTest, DeletedOnlyKeepsDeletedEntriesAndTheWayToThem) {
  EXPECT_EQ(Listing(true),
            "kind\tid\tdeleted\tsize\tmodified\tcreated\tpath\trecoverable\n"
            "d\t5\t0\t\t\t\t.\t\n"
            "d\t10\t0\t\t\t\t./docs\t\n"
            "f\t21\t1\t4294967296\t\t\t./docs/gone.doc\t40\n"
            "d\t11\t1\t\t\t\t./docs/Old\t\n"
            "f\t23\t1\t1\t\t\t./docs/Old/x\t100\n"
            "d\t40\t1\t\t\t\t$$folder_40\t\n");
}

// A minimum keeps the deleted files that reach it and the folder lines on
// the way to them; a deleted folder holding none, or a file whose share is
// unknown, is left out.
TEST_F(CliCatalogueTest, RecoverableMinimumKeepsFilesAtOrAboveIt) {
  m_map.Find(11)->AddFile(25, 12, 0, "unknown", 1, 0, 0, 0, 0, 0, true);
  const struct {
    int minimum;
    const char* listing;
  } cases[] = {
      {0,
       "d\t5\t0\t\t\t\t.\t\n"
       "d\t10\t0\t\t\t\t./docs\t\n"
       "f\t21\t1\t4294967296\t\t\t./docs/gone.doc\t40\n"
       "d\t11\t1\t\t\t\t./docs/Old\t\n"
       "f\t23\t1\t1\t\t\t./docs/Old/x\t100\n"},
      {41,
       "d\t5\t0\t\t\t\t.\t\n"
       "d\t10\t0\t\t\t\t./docs\t\n"
       "d\t11\t1\t\t\t\t./docs/Old\t\n"
       "f\t23\t1\t1\t\t\t./docs/Old/x\t100\n"},
      {100,
       "d\t5\t0\t\t\t\t.\t\n"
       "d\t10\t0\t\t\t\t./docs\t\n"
       "d\t11\t1\t\t\t\t./docs/Old\t\n"
       "f\t23\t1\t1\t\t\t./docs/Old/x\t100\n"},
  };
  for (const auto& c : cases) {
    ListingFilter filter;
    filter.minRecoverable = c.minimum;
    EXPECT_EQ(Listing(filter), std::string(kListHeader) + c.listing) << c.minimum;
  }
}

// The body format: paths from "/" without the root's own line, "(deleted)"
// after deleted names, the catalogue id as inode when the engine tells no
// more, Unix seconds and 0 for times the catalogue does not hold.
TEST_F(CliCatalogueTest, BodyLinesAsTimelineToolsReadThem) {
  m_map.Find(5)->m_files[0].SetCreationTime(0xD53E8000u + 10000000u * 5, 0x19DB1DE);
  m_map.Find(10)->AddFile(26, 13, 0, "a|b", 7, 0, 0, 0, 0, 0, false);
  m_items = CollectFolderItems(m_tree, m_map);
  ListingFilter filter;
  filter.onlyFolder = 0;
  EXPECT_EQ(Listing(filter, true),
            "0|/a.txt|20|r/rrwxrwxrwx|0|0|3|0|0|0|5\n"
            "0|/clean|12|d/drwxrwxrwx|0|0|0|0|0|0|0\n"
            "0|/docs|10|d/drwxrwxrwx|0|0|0|0|0|0|0\n");  // "stray" has no record to tell of
  filter = ListingFilter();
  filter.deletedOnly = true;
  EXPECT_EQ(Listing(filter, true),
            "0|/docs|10|d/drwxrwxrwx|0|0|0|0|0|0|0\n"
            "0|/docs/gone.doc (deleted)|21|r/rrwxrwxrwx|0|0|4294967296|0|0|0|0\n"
            "0|/docs/Old (deleted)|11|d/drwxrwxrwx|0|0|0|0|0|0|0\n"
            "0|/docs/Old/x (deleted)|23|r/rrwxrwxrwx|0|0|1|0|0|0|0\n"
            "0|/$$folder_40 (deleted)|40|d/drwxrwxrwx|0|0|0|0|0|0|0\n");
  filter = ListingFilter();
  filter.onlyFolder = static_cast<size_t>(FindFolderItem(m_items, "./docs") - m_items.data());
  const std::string body = Listing(filter, true);
  EXPECT_NE(body.find("0|/docs/a\\x7cb|26|"), std::string::npos) << body;
}

TEST_F(CliCatalogueTest, FindsFoldersAndFilesByPathAndId) {
  const FolderItemPath* shared = FindFolderItem(m_items, "./clean/shared");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->id, 41u);
  EXPECT_EQ(*m_items[shared->parent].text, "clean");
  EXPECT_EQ(FindFolderItem(m_items, "./clean/nothing"), nullptr);

  FileMatch byPath = FindFileByPath(m_items, "./docs/Old/x");
  ASSERT_NE(byPath.file, nullptr);
  EXPECT_EQ(byPath.file->m_id, 23u);
  EXPECT_EQ(byPath.folder->m_id, 11u);
  EXPECT_EQ(FindFileByPath(m_items, "./docs/missing").file, nullptr);
  EXPECT_EQ(FindFileByPath(m_items, "nopath").file, nullptr);

  FileMatch byId = FindFileById(m_map, 22);
  ASSERT_NE(byId.file, nullptr);
  EXPECT_EQ(byId.file->m_name, "live.doc");
  EXPECT_EQ(FindFileById(m_map, 10).file, nullptr);  // a folder's id
}

// Two folders with one path (deleted and made again): a file is found under
// the item that holds it, not under the first item with its folder's path.
TEST_F(CliCatalogueTest, AFileIsFoundUnderTheItemThatHoldsIt) {
  CFolderEntry* again = Add(60, false);
  again->InsertUnderParent("docs", false, m_map.Find(5), &m_tree, 0, nullptr);
  again->AddFile(61, 1, 0, "only-here.txt", 1, 0, 0, 0, 0, 0, true);
  m_items = CollectFolderItems(m_tree, m_map);
  EXPECT_EQ(FindFolderItem(m_items, "./docs")->id, 10u);
  const FileMatch match = FindFileByPath(m_items, "./docs/only-here.txt");
  ASSERT_NE(match.file, nullptr);
  ASSERT_NE(match.item, nullptr);
  EXPECT_EQ(match.item->id, 60u);
  EXPECT_EQ(match.item->folder, again);
}

// A damaged volume's names must not split a listing line or forge one; the
// listed path still finds the file.
TEST_F(CliCatalogueTest, ControlCharactersAndBackslashesInNamesAreEscaped) {
  CFolderEntry* odd = Add(50, true);
  odd->InsertUnderParent("tab\there", true, m_map.Find(5), &m_tree, 0, nullptr);
  odd->AddFile(51, 1, 0, "line\nf\t9\\x41\x7f", 1, 0, 0, 0, 0, 0, true);
  m_items = CollectFolderItems(m_tree, m_map);
  const std::string listing = Listing(true);
  EXPECT_NE(listing.find("d\t50\t1\t\t\t\t./tab\\x09here\t\n"), std::string::npos) << listing;
  const std::string listed = "./tab\\x09here/line\\x0Af\\x099\\\\x41\\x7F";
  EXPECT_NE(listing.find("f\t51\t1\t1\t\t\t" + listed + "\t\n"), std::string::npos) << listing;
  const FileMatch found = FindFileByPath(m_items, UnescapeListed(listed));
  ASSERT_NE(found.file, nullptr);
  EXPECT_EQ(found.file->m_id, 51u);
}

TEST(CliListedTextTest, EscapingIsUndoneAndStrayBackslashesStand) {
  std::string everyByte;
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  EXPECT_EQ(UnescapeListed(EscapeForListing(everyByte)), everyByte);
  EXPECT_FALSE(NeedsListingEscape("plain name.txt"));
  EXPECT_FALSE(NeedsListingEscape("\xe4\xb8\xad\xe6\x96\x87"));  // UTF-8 is not escaped
  const struct {
    const char* listed;
    const char* meant;
  } cases[] = {
      {"a\\b", "a\\b"},      // no x or backslash after it
      {"a\\x4", "a\\x4"},    // too short
      {"a\\xZZ", "a\\xZZ"},  // not hex
      {"a\\", "a\\"},        // at the end
      {"\\x4a\\x4A", "JJ"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeListed(c.listed), c.meant) << c.listed;
}

// An 8.3 name whose bytes the code page cannot decode (mtools writes "é" as
// 0x90) is kept as those bytes: listed, they become \xHH, so the listing is
// always UTF-8, and recover takes the escaped form back.
TEST(CliListedTextTest, BytesOfNoUtf8SequenceAreEscaped) {
  const struct {
    const char* name;
    const char* listed;
  } cases[] = {
      {"CAF\x90.TXT", "CAF\\x90.TXT"},
      {"\xC3\xA9t\xE9", "\xC3\xA9t\\xE9"},            // well-formed "é" stays, a lone 0xE9 does not
      {"\xE4\xB8", "\\xE4\\xB8"},                      // a sequence cut short
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},             // an encoded surrogate
      {"\xC0\xAF", "\\xC0\\xAF"},                      // an overlong "/"
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // four bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NeedsListingEscape(c.name), std::string(c.name) != c.listed) << c.listed;
    EXPECT_EQ(EscapeForListing(c.name), c.listed);
    EXPECT_EQ(UnescapeListed(c.listed), c.name) << c.listed;
  }
  EXPECT_EQ(ForTerminal("CAF\x90\\x"), "CAF\\x90\\x");
}

// Names reach the terminal in messages and the progress line: escape
// sequences from a volume must not reach it as such.
TEST(CliListedTextTest, TerminalTextKeepsLineBreaksAndBackslashesOnly) {
  EXPECT_EQ(ForTerminal("C:\\out\\a.txt\nnext line"), "C:\\out\\a.txt\nnext line");
  EXPECT_EQ(ForTerminal("a\x1B[2Jb\rc\td\x7F"), "a\\x1B[2Jb\\x0Dc\\x09d\\x7F");
  EXPECT_EQ(ForTerminal("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

TEST(CliWalkTest, DeepTreesAreWalkedWithoutRecursion) {
  CFolderMap map;
  CInMemoryTree tree;
  TreeItem parent = kTreeRoot;
  for (int depth = 0; depth < 100000; ++depth) parent = tree.InsertItem(parent, kTreeSort, "d", 1, 1, depth);
  tree.InsertItem(kTreeRoot, kTreeLast, "second", 1, 1, 0);
  const std::vector<FolderItemPath> items = CollectFolderItems(tree, map);
  ASSERT_EQ(items.size(), 100001u);
  CItemPaths paths(items);
  EXPECT_EQ(paths.PathOf(3), "d/d/d/d");
  EXPECT_EQ(paths.PathOf(99999).size(), 100000u * 2 - 1);
  EXPECT_EQ(paths.PathOf(100000), "second");
}

}  // namespace
}  // namespace cli
}  // namespace restavo
