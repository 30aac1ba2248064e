// The file list's size and date columns on a first start (no stored layout)
// are as wide as their widest texts in the list's font, so a date shows its
// whole time; a stored layout keeps the user's widths.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/file_list_item.h"
#include "app/files_list_view.h"
#include "app/main_frame.h"
#include "ui/cool_list_state.h"
#include "windows/main_frame_harness.h"
#include "windows/settings_registry_test.h"

namespace restavo {
namespace test {
namespace {

constexpr int kSizeColumn = 1;
constexpr int kModifiedColumn = 2;
constexpr int kCreatedColumn = 3;
// The list view's own room around a cell's text (both sides together).
constexpr int kCellMargins = 12;

// A UTC time whose local date and time have two-digit fields everywhere.
FILETIME LateEvening() {
  SYSTEMTIME local = {2026, 12, 0, 31, 23, 59, 59, 0};
  FILETIME localTime, utc;
  ::SystemTimeToFileTime(&local, &localTime);
  ::LocalFileTimeToFileTime(&localTime, &utc);
  return utc;
}

int TextWidth(HWND list, const std::string& text) { return ListView_GetStringWidth(list, text.c_str()); }

class FilesListFit : public FrameTest {
 protected:
  CRecordingPrompt m_prompt;
};

TEST_F(FilesListFit, WithoutAStoredLayoutTheSizeAndDateColumnsFitTheirWidestTexts) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  const HWND list = session.ListHandle();
  struct Column {
    int number;
    std::vector<std::string> texts;
  } const columns[] = {
      {kSizeColumn, {FormatSize(99), FormatSize(102399), FormatSize(104857599), FormatSize(107374182399.0),
                     FormatSize(500.0 * 1099511627776.0)}},
      {kModifiedColumn, {FormatFileTime(LateEvening())}},
      {kCreatedColumn, {FormatFileTime(LateEvening())}},
  };
  for (const Column& column : columns) {
    SCOPED_TRACE(column.number);
    const int width = ListView_GetColumnWidth(list, column.number);
    int widest = 0;
    for (const std::string& text : column.texts) {
      ASSERT_FALSE(text.empty());
      widest = std::max(widest, TextWidth(list, text));
      EXPECT_GE(width, TextWidth(list, text) + kCellMargins) << text;
    }
    // Fitted, not merely wide: no more than the padding and the sort arrow's room.
    char title[64] = {};
    LVCOLUMNA header = {};
    header.mask = LVCF_TEXT;
    header.pszText = title;
    header.cchTextMax = sizeof(title);
    ListView_GetColumn(list, column.number, &header);
    EXPECT_LE(width, std::max(widest, TextWidth(list, title)) + 40);
  }
  // Every date and size the scanned samples show fits too.
  for (const MappedSample& sample : MappedSamples()) {
    if (sample.name == "LARGE") continue;
    ASSERT_TRUE(session.Scan(sample.letter));
    for (const TreeRow& folder : ReadTree(session.TreeHandle())) {
      ASSERT_TRUE(session.ShowFolder(folder.item));
      for (const ListRow& row : ReadList(list)) {
        for (int column : {kSizeColumn, kModifiedColumn, kCreatedColumn}) {
          EXPECT_GE(ListView_GetColumnWidth(list, column), TextWidth(list, row.columns[column]) + kCellMargins)
              << sample.name << ": " << Describe(row);
        }
      }
    }
  }
}

TEST_F(FilesListFit, AStoredLayoutKeepsItsWidths) {
  const std::string section = RestavoKey("GUI\\FLC");
  PlantDword(section, "VS", 1);
  PlantDword(section, "CS", 5);
  PlantDword(section, "SC", 0);
  PlantDword(section, "SO", -1);
  const uint32_t widths[5] = {140, 41, 52, 63, 60};
  for (int column = 0; column < 5; ++column) {
    PlantDword(section, ("width" + std::to_string(column)).c_str(), widths[column]);
    PlantDword(section, ("vis" + std::to_string(column)).c_str(), column == 4 ? 0 : 1);
    PlantDword(section, ("subi" + std::to_string(column)).c_str(), 0);
  }
  int32_t order[CCoolListState::kMaxColumns] = {0, 1, 2, 3};
  PlantValue(section, "OA", REG_BINARY, order, sizeof(order));

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(ListView_GetColumnWidth(session.ListHandle(), column), static_cast<int>(widths[column])) << column;
    }
    ASSERT_TRUE(session.Close());
  }
}

// The list with the fitted columns, for people to look at: the NTFS sample's
// root, whose dates must show their whole time.
TEST_F(FilesListFit, Screenshot) {
  const char* folder = std::getenv("RESTAVO_SCREENSHOT_DIR");
  if (folder == nullptr) GTEST_SKIP() << "RESTAVO_SCREENSHOT_DIR is not set";
  const char letter = SampleDrive("NTFS");
  if (letter == 0) GTEST_SKIP() << "no NTFS sample mapped";
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(letter));
  ASSERT_TRUE(session.ShowFolder(TreeView_GetRoot(session.TreeHandle())));
  const std::string path = std::string(folder) + "\\list-fitted-columns.bmp";
  EXPECT_TRUE(session.SaveScreenshot(path)) << path;
}

}  // namespace
}  // namespace test
}  // namespace restavo
