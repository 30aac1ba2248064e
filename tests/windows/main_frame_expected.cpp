/*
 * Works out, without the window, what the main window's tree and list should show for a scanned
 * drive or image, and checks the window against it. CExpectedCatalogue opens a fresh
 * CCatalogueSession, scans it with the list command's options applied, and Folders turns the
 * session's tree into ExpectedFolder entries, each with its list rows. ExpectTreeMatches and
 * ExpectListsMatch then compare the window's tree items and each folder's list with those entries,
 * with list rows put through InOneOrder first. Scan or ScanImage must succeed before Folders or
 * Session, as both use m_session.
 */
#include "windows/main_frame_expected.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/file_list_item.h"
#include "cli/cli_arguments.h"
#include "catalogue/folder_entry.h"
#include "platform/tree_control.h"

namespace restavo {
namespace test {

namespace {

// The command line's common options, as restavo-cli list applies them.
bool ApplyListOptions(const cli::Arguments& args, std::string* error) {
  cli::ParsedArguments parsed;
  FsType forced = kFsNone;
  // The parsed arguments and the forced type are discarded; only the success of parsing and
  // applying the common options is returned.
  return cli::ParseArguments(args, {}, {}, &parsed, error) && cli::ApplyCommonOptions(parsed, &forced, error);
}

}  // namespace

bool CExpectedCatalogue::Scan(char letter, std::string* error, bool deep) {
  // Each scan replaces the session, so earlier results are dropped.
  m_session = std::make_unique<cli::CCatalogueSession>();
  // A letter such as 'D' becomes the source "D:".
  const std::string source = std::string(1, letter) + ":";
  return m_session->Open(source, kFsNone, error) && ScanOpened(source, error, deep);
}

bool CExpectedCatalogue::ScanImage(const std::string& path, uint32_t partition, std::string* error, bool deep) {
  m_session = std::make_unique<cli::CCatalogueSession>();
  cli::SourceSelection selection;
  selection.partition = partition;
  return m_session->Open(path, kFsNone, selection, error) && ScanOpened(path, error, deep);
}

bool CExpectedCatalogue::ScanOpened(const std::string& source, std::string* error, bool deep) {
  // Options are applied before the core's scan runs, with --deep only when asked.
  if (!ApplyListOptions(deep ? cli::Arguments{"--deep"} : cli::Arguments{}, error)) return false;
  const uint32_t result = m_session->Scan();
  // Options are applied again with no arguments once the scan is over, so a --deep set for this
  // scan is not left applied; this call's result is ignored.
  ApplyListOptions({}, error);
  // Only 0 and the one other code shown count as a finished scan; any other result fails, with its
  // value in `error`.
  if (result != 0 && result != 0x05670000u) {
    *error = "the core's scan of " + source + " ended with " + std::to_string(result);
    return false;
  }
  return true;
}

std::vector<ExpectedFolder> CExpectedCatalogue::Folders(bool deletedOnly) {
  CInMemoryTree& tree = m_session->Tree();
  const std::vector<cli::FolderItemPath> items = cli::CollectFolderItems(tree, m_session->Folders());
  // The listing's rule for the filter: a folder stays when it is deleted,
  // holds a deleted file, or lies on the way to one that stays.
  std::vector<bool> keep(items.size(), !deletedOnly);
  if (deletedOnly) {
    // The walk runs backwards, so each kept item marks its parent before the parent's own turn, as
    // long as parents come before their children. Example: root 0, a 1 (parent 0), a/b 2 (deleted,
    // parent 1): i=2 keeps 2 and marks 1, then i=1 marks 0.
    for (size_t i = items.size(); i-- > 0;) {
      const CFolderEntry* folder = items[i].folder;
      if (folder != nullptr && (folder->m_deleted || folder->HoldsDeletedFile())) keep[i] = true;
      if (keep[i] && items[i].parent != cli::kNoParent) keep[items[i].parent] = true;
    }
  }
  std::vector<ExpectedFolder> folders;
  // Maps an item's index to its index in `folders`, or SIZE_MAX when the item is dropped.
  std::vector<size_t> position(items.size(), SIZE_MAX);
  cli::CItemPaths paths(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& path = paths.PathOf(i);
    if (!keep[i]) continue;
    ExpectedFolder folder;
    folder.text = *items[i].text;
    int image = 0, selected = 0;
    intptr_t data = 0;
    tree.GetItem(items[i].item, nullptr, 0, &image, &selected, &data);
    folder.image = image;
    folder.id = items[i].id;
    // A kept item's parent is kept too and comes earlier, so its position is already set.
    folder.parent = items[i].parent == cli::kNoParent ? SIZE_MAX : position[items[i].parent];
    folder.path = path;
    position[i] = folders.size();
    folders.push_back(folder);
  }
  // Rows: the kept subfolders in tree order, then the files.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!keep[i]) continue;
    const CFolderEntry* folder = items[i].folder;
    // A folder is a row of its parent's list, with the tree image, no size, and dates only when it
    // has a folder entry.
    if (items[i].parent != cli::kNoParent && keep[items[i].parent]) {
      ExpectedFolder& parent = folders[position[items[i].parent]];
      ListRow row;
      row.columns[0] = *items[i].text;
      row.image = folders[position[i]].image;
      if (folder != nullptr) {
        row.columns[2] = FormatFileTime(folder->m_modificationTime);
        row.columns[3] = FormatFileTime(folder->m_creationTime);
      }
      parent.rows.push_back(row);
    }
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (!keep[i] || items[i].folder == nullptr) continue;
    for (const CFileEntry& file : items[i].folder->m_files) {
      // With the filter on, only deleted files become rows.
      if (deletedOnly && !file.m_deleted) continue;
      ListRow row;
      row.columns[0] = file.m_name;
      row.columns[1] = FormatSize(static_cast<double>(file.m_size));
      row.columns[2] = FormatFileTime(file.m_modificationTime);
      row.columns[3] = FormatFileTime(file.m_creationTime);
      row.image = file.m_deleted ? kImageDeletedFile : kImageFile;
      folders[position[i]].rows.push_back(row);
    }
  }
  return folders;
}

// The window's tree against the expected folders: same items in the same
// order, same texts, images, data and parents.
void ExpectTreeMatches(const std::vector<TreeRow>& shown, const std::vector<ExpectedFolder>& expected) {
  // ASSERT returns at once on a count mismatch, so the indexing below stays in range.
  ASSERT_EQ(shown.size(), expected.size()) << "tree items";
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("tree item " + std::to_string(i) + " " + expected[i].path);
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].image, expected[i].image);
    EXPECT_EQ(static_cast<uint32_t>(shown[i].data), expected[i].id);
    EXPECT_EQ(shown[i].parent, expected[i].parent);
  }
}

namespace {

bool IsFolderImage(int image) {
  return image == kImageFolder || image == kImageDeletedFolder || image == kImageFolderWithDeleted;
}

}  // namespace

// The list keeps its rows sorted (by name unless the user chose otherwise):
// subfolders first, then files, each group in the list's own order. Both
// sides are put in one order so that the rows themselves are compared.
std::vector<ListRow> InOneOrder(std::vector<ListRow> rows) {
  // Folder images sort before files, then columns 0 to 3 compare in turn, then the image; a folder
  // "b" comes before a file "a".
  std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
    const bool aFolder = IsFolderImage(a.image), bFolder = IsFolderImage(b.image);
    if (aFolder != bFolder) return aFolder;
    for (int column = 0; column < 4; ++column)
      if (a.columns[column] != b.columns[column]) return a.columns[column] < b.columns[column];
    return a.image < b.image;
  });
  return rows;
}

// Every folder shown in turn: its rows against the expected ones.
void ExpectListsMatch(CFrameSession& session, const std::vector<TreeRow>& shown,
                      const std::vector<ExpectedFolder>& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("folder " + expected[i].path);
    ASSERT_TRUE(session.ShowFolder(shown[i].item));
    const std::vector<ListRow> listed = ReadList(session.ListHandle());
    // Checked on the list as shown, before InOneOrder reorders the rows and would hide a misplaced
    // subfolder.
    for (size_t r = 1; r < listed.size(); ++r) {
      EXPECT_FALSE(IsFolderImage(listed[r].image) && !IsFolderImage(listed[r - 1].image))
          << "subfolder row " << r << " after a file: " << Describe(listed[r]);
    }
    const std::vector<ListRow> rows = InOneOrder(listed);
    const std::vector<ListRow> wanted = InOneOrder(expected[i].rows);
    // Stops this folder on a count mismatch so that the rows are compared pairwise only when both
    // sides have the same number of rows.
    ASSERT_EQ(rows.size(), wanted.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_TRUE(rows[r] == wanted[r])
          << "row " << r << "\n  shown:    " << Describe(rows[r]) << "\n  expected: " << Describe(wanted[r]);
    }
  }
}

}  // namespace test
}  // namespace restavo
