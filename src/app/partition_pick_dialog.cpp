/*
 * Shows a whole-disk image's partitions in a list view and returns the chosen one. OnInitDialog
 * builds one column per bar-separated title and one row per partition, sizes the columns to their
 * text, selects the first row and gives the list the focus. OnOK, reached by the button or a
 * double-click on a row, maps the selected row back to that partition's own number. m_disk is a
 * reference, so the partitions must outlive the modal loop.
 */
#include "app/partition_pick_dialog.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/app_strings.h"
#include "platform/resource_strings.h"
#include "resource.h"

namespace restavo {

BEGIN_MESSAGE_MAP(CPartitionPickDialog, CDialog)
  ON_NOTIFY(NM_DBLCLK, IDC_PARTITION_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CPartitionPickDialog::CPartitionPickDialog(const WholeDiskPartitions& disk, CWnd* parent)
    : CDialog(IDD_PARTITION_PICK, parent), m_disk(disk) {}

namespace {

// Each bar starts a new part: "a||b" gives three parts, the middle one empty, and an empty string
// gives one empty part.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '|')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  // Column 0 inserts the row and later columns fill it, so each row's first cell has to be set
  // first.
  if (column == 0)
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  else
    ::SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

int TextWidth(HWND list, const std::string& text) {
  return static_cast<int>(::SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// Each column as wide as its widest text, title included (the control's own
// automatic width cuts double-byte titles short on some systems); the last
// one takes what is left.
void FitColumns(HWND list, const std::vector<std::string>& titles) {
  constexpr int kPadding = 16;
  const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  int used = 0;
  for (size_t column = 0; column < titles.size(); ++column) {
    int width = TextWidth(list, titles[column]);
    for (int row = 0; row < rows; ++row) {
      char text[256] = {};
      LVITEMA item = {};
      item.iSubItem = static_cast<int>(column);
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
      const int cell = TextWidth(list, text);
      if (cell > width) width = cell;
    }
    // A title 40 wide and cells up to 70 wide give 86.
    width += kPadding;
    if (column + 1 == titles.size()) {
      RECT client;
      ::GetClientRect(list, &client);
      // With a 400-wide client and 300 used by earlier columns, a last column of 86 is widened to
      // 100; a wider one keeps its own width.
      if (client.right - used > width) width = client.right - used;
    }
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, column, width);
    used += width;
  }
}

}  // namespace

bool CPartitionPickDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = GetDlgItem(IDC_PARTITION_LIST);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const std::vector<std::string> titles = SplitAtBars(LoadResString(IDS_PARTITION_COLUMNS));
  for (size_t i = 0; i < titles.size(); ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    // The byte counts line up on their last digit.
    column.fmt = i == 1 || i == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.pszText = const_cast<char*>(titles[i].c_str());
    column.iSubItem = static_cast<int>(i);
    ::SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  const std::vector<PartitionEntry>& partitions = m_disk.table.partitions;
  for (size_t i = 0; i < partitions.size(); ++i) {
    const int row = static_cast<int>(i);
    // A partition without a contents entry is shown as unreadable.
    const std::string contents = i < m_disk.contents.size() ? m_disk.contents[i] : std::string();
    SetCell(list, row, 0, std::to_string(partitions[i].index));
    SetCell(list, row, 1, std::to_string(partitions[i].byteOffset));
    SetCell(list, row, 2, std::to_string(partitions[i].byteLength));
    SetCell(list, row, 3, partitions[i].typeName);
    SetCell(list, row, 4, contents.empty() ? LoadResString(IDS_PARTITION_UNREADABLE) : contents);
  }
  FitColumns(list, titles);
  if (!partitions.empty()) {
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  ::SetFocus(list);
  return false;  // the focus is set
}

void CPartitionPickDialog::OnOK() {
  HWND list = GetDlgItem(IDC_PARTITION_LIST);
  const int row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // With no row selected, OK leaves the dialog open.
  if (row < 0 || static_cast<size_t>(row) >= m_disk.table.partitions.size()) return;
  // The partition's own index is kept rather than the row number, so it stays right when indexes
  // do not follow row positions.
  m_chosen = m_disk.table.partitions[static_cast<size_t>(row)].index;
  CDialog::OnOK();
}

void CPartitionPickDialog::OnListDoubleClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  // A double-click on a row, not on the empty space below the rows.
  if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem >= 0) OnOK();
}

}  // namespace restavo
