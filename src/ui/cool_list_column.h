// The column catalogue of the list control: one record per column number,
// displayed or not. The list view holds only the displayed columns, in
// column-number order, so a column's list-view position is the number of
// displayed columns before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restavo {

struct CCoolListColumn {
  std::string m_title;
  int32_t m_format = -1;   // LVCFMT_LEFT, LVCFMT_RIGHT, ...
  int32_t m_width = -1;    // pixels; refreshed from the list view when hidden or saved
  int32_t m_visible = 0;   // 1 displayed, 0 hidden
  int32_t m_subItem = -1;  // passed when the column is inserted into the list view
};

using CCoolListColumns = std::vector<CCoolListColumn>;

// The list-view position of column `column`; -1 for -1.
inline int ColumnToPosition(const CCoolListColumns& columns, int column) {
  if (column < 0) return -1;
  int position = 0;
  for (int c = 0; c < column && static_cast<size_t>(c) < columns.size(); ++c) {
    if (columns[c].m_visible) ++position;
  }
  return position;
}

// The number of the displayed column at list-view position `position`; -1
// when fewer columns are displayed.
inline int PositionToColumn(const CCoolListColumns& columns, int position) {
  if (position < 0) return -1;
  int seen = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (!columns[c].m_visible) continue;
    if (seen == position) return static_cast<int>(c);
    ++seen;
  }
  return -1;
}

}  // namespace restavo
