/*
 * Checks the main window against the expected folders of the core catalogue. ExpectTreeMatches
 * compares tree items pairwise in order. ExpectListsMatch shows each folder through the session,
 * checks that no folder row follows a file row, then puts the shown and expected rows into one
 * order with InOneOrder and compares them row by row.
 */
#include "windows/main_frame_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/files_list_view.h"

namespace restavo {
namespace test {

namespace {

// Any of the three folder images counts, so deleted folders and folders holding deleted items sort
// with the subfolders.
bool IsFolderImage(int image) {
  return image == kImageFolder || image == kImageDeletedFolder || image == kImageFolderWithDeleted;
}

// The list keeps its rows sorted (by name unless the user chose otherwise):
// subfolders first, then files, each group in the list's own order. Both
// sides are put in one order so that the rows themselves are compared.
std::vector<ListRow> InOneOrder(std::vector<ListRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
    const bool aFolder = IsFolderImage(a.image), bFolder = IsFolderImage(b.image);
    // Folders go first: true only when a is a folder and b is not.
    if (aFolder != bFolder) return aFolder;
    // The first four columns break ties as strings, then the image; the stable sort keeps fully
    // equal rows in their input order.
    for (int column = 0; column < 4; ++column)
      if (a.columns[column] != b.columns[column]) return a.columns[column] < b.columns[column];
    return a.image < b.image;
  });
  return rows;
}

}  // namespace

void ExpectTreeMatches(const std::vector<TreeRow>& shown, const std::vector<ExpectedFolder>& expected) {
  ASSERT_EQ(shown.size(), expected.size()) << "tree items";
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("tree item " + std::to_string(i) + " " + expected[i].path);
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].image, expected[i].image);
    // The item data is cut to 32 bits before it is compared with the id.
    EXPECT_EQ(static_cast<uint32_t>(shown[i].data), expected[i].id);
    EXPECT_EQ(shown[i].parent, expected[i].parent);
  }
}

void ExpectListsMatch(CFrameSession& session, const std::vector<TreeRow>& shown,
                      const std::vector<ExpectedFolder>& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("folder " + expected[i].path);
    ASSERT_TRUE(session.ShowFolder(shown[i].item));
    const std::vector<ListRow> listed = ReadList(session.ListHandle());
    // Each row is checked against the one before it, so images of file then folder fail at r = 1.
    for (size_t r = 1; r < listed.size(); ++r) {
      EXPECT_FALSE(IsFolderImage(listed[r].image) && !IsFolderImage(listed[r - 1].image))
          << "subfolder row " << r << " after a file: " << Describe(listed[r]);
    }
    const std::vector<ListRow> rows = InOneOrder(listed);
    const std::vector<ListRow> wanted = InOneOrder(expected[i].rows);
    // A size mismatch returns from the whole function, leaving the later folders unchecked.
    ASSERT_EQ(rows.size(), wanted.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_TRUE(rows[r] == wanted[r])
          << "row " << r << "\n  shown:    " << Describe(rows[r]) << "\n  expected: " << Describe(wanted[r]);
    }
  }
}

}  // namespace test
}  // namespace restavo
