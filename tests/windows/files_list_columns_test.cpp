// The file list's optional column 可恢复: hidden at first and offered by the
// header's column menu, a layout stored before it existed still applies, and
// its rows show and sort a deleted file's estimate.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "app/app_strings.h"
#include "app/file_list_item.h"
#include "app/files_list_view.h"
#include "app/main_frame.h"
#include "platform/resource_strings.h"
#include "windows/main_frame_harness.h"
#include "windows/settings_registry_test.h"

namespace restavo {
namespace test {
namespace {

// The list control holds five column records (the first test asserts this) and this index names
// the last of them. While it is hidden the header shows one item fewer than there are records.
constexpr int kRecoverableColumn = 4;

class FilesListColumns : public FrameTest {
 protected:
  CRecordingPrompt m_prompt;
};

// The header holds items only for visible columns, while GetColumnCount counts every record. Five
// records with one hidden therefore give four here.
int HeaderItems(HWND list) { return Header_GetItemCount(ListView_GetHeader(list)); }

// The first session lives in an inner scope and is closed before the second is created, so the
// second session starts from whatever the first left behind.
TEST_F(FilesListColumns, RecoverableColumnStartsHiddenAndComesBackAsShown) {
  {
    CFrameSession first(&m_prompt);
    ASSERT_TRUE(first.Created());
    CCoolListCtrl& list = first.Frame()->ListView()->ListCtrl();
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetColumnRecord(kRecoverableColumn).m_title, LoadResString(IDS_COLUMN_RECOVERABLE));
    EXPECT_FALSE(list.IsColumnVisible(kRecoverableColumn));
    EXPECT_EQ(HeaderItems(first.ListHandle()), 4);
    // What the header's column menu does when the user ticks it.
    list.ShowColumn(kRecoverableColumn, true);
    EXPECT_EQ(HeaderItems(first.ListHandle()), 5);
    // The second session expects the column to come back visible, so this close has to succeed
    // before the scope ends.
    ASSERT_TRUE(first.Close());
  }
  CFrameSession second(&m_prompt);
  ASSERT_TRUE(second.Created());
  EXPECT_TRUE(second.Frame()->ListView()->ListCtrl().IsColumnVisible(kRecoverableColumn));
  EXPECT_EQ(HeaderItems(second.ListHandle()), 5);
}

TEST_F(FilesListColumns, AFourColumnLayoutStoredBeforeStillApplies) {
  // Plants a layout with values for only four columns. Column 3 is stored with vis 0, so it is
  // hidden. Index 4 has no width, vis or subi value at all.
  const std::string section = RestavoKey("GUI\\FLC");
  PlantDword(section, "VS", 1);
  PlantDword(section, "CS", 4);
  PlantDword(section, "SC", 2);
  PlantDword(section, "SO", 1);
  const uint32_t widths[4] = {150, 97, 110, 120};
  for (int column = 0; column < 4; ++column) {
    PlantDword(section, ("width" + std::to_string(column)).c_str(), widths[column]);
    PlantDword(section, ("vis" + std::to_string(column)).c_str(), column == 3 ? 0 : 1);
    PlantDword(section, ("subi" + std::to_string(column)).c_str(), 0);
  }
  // The order array is stored at the full kMaxColumns size. The elements after the first three are
  // zero by aggregate initialization.
  int32_t order[CCoolListState::kMaxColumns] = {1, 0, 2};
  PlantValue(section, "OA", REG_BINARY, order, sizeof(order));

  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  CCoolListCtrl& list = session.Frame()->ListView()->ListCtrl();
  HWND handle = session.ListHandle();
  // Three items: columns 0 to 2 are visible, column 3 is hidden by its stored vis value, and the
  // new column 4 starts hidden as it does without a layout.
  EXPECT_EQ(HeaderItems(handle), 3);
  EXPECT_FALSE(list.IsColumnVisible(3));
  EXPECT_FALSE(list.IsColumnVisible(kRecoverableColumn));
  EXPECT_EQ(ListView_GetColumnWidth(handle, 1), 97);
  EXPECT_EQ(list.GetSortColumn(), 2);
  int shown[3] = {};
  // Only the three visible items are asked for. The stored order {1, 0, 2} should put column 1
  // first and column 0 second.
  ASSERT_TRUE(Header_GetOrderArray(ListView_GetHeader(handle), 3, shown));
  EXPECT_EQ(shown[0], 1);
  EXPECT_EQ(shown[1], 0);
  // Showing the new column on top of the old layout adds one header item, while column 3 stays
  // hidden.
  list.ShowColumn(kRecoverableColumn, true);
  EXPECT_EQ(HeaderItems(handle), 4);
}

// A share of -1 shows as an empty cell. The sort order is -1, then 37, then 100, so unknown rows
// come first in ascending order.
TEST(FileListItemRecoverable, ShowsTheShareAndSortsByIt) {
  CFileListItem unknown("live.txt", 0, 1);
  CFileListItem low("a.txt", 2, 2);
  CFileListItem whole("b.txt", 2, 3);
  low.SetRecoverable(37);
  whole.SetRecoverable(100);
  unknown.SetRecoverable(-1);
  std::string text;
  low.GetText(text, kRecoverableColumn);
  EXPECT_EQ(text, "37%");
  // The same string held "37%" just before, so this expects GetText to replace the text rather
  // than append to it.
  unknown.GetText(text, kRecoverableColumn);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(unknown.IsLess(low, kRecoverableColumn));
  EXPECT_TRUE(low.IsLess(whole, kRecoverableColumn));
  EXPECT_FALSE(whole.IsLess(low, kRecoverableColumn));
}

}  // namespace
}  // namespace test
}  // namespace restavo
