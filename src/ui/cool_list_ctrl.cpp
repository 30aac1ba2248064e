// Columns, layout, sort settings and commands of the list control.
#include "ui/cool_list_ctrl.h"

#include <algorithm>
#include <vector>

#include "winlib/cmd_target.h"
#include "winlib/header_ctrl.h"
#include "winlib/menu.h"

namespace restavo {

IMPLEMENT_DYNCREATE(CCoolListCtrl, CListCtrl)

namespace {

// The view-type command of each list-view type (LVS_ICON .. LVS_LIST).
constexpr UINT kViewCommandOfType[4] = {ID_LIST_VIEW_LARGEICON, ID_LIST_VIEW_DETAILS, ID_LIST_VIEW_SMALLICON,
                                        ID_LIST_VIEW_LIST};

// A header order of `count` items names each item exactly once; a stored one
// that does not (a damaged registry value) is not handed to the header.
bool IsItemOrder(const int32_t* order, int count) {
  // One flag per item number; a repeated or out-of-range entry rejects the whole order.
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    if (order[i] < 0 || order[i] >= count || seen[static_cast<size_t>(order[i])]) return false;
    seen[static_cast<size_t>(order[i])] = true;
  }
  return true;
}

int ViewTypeOfCommand(UINT command) {
  for (int type = 0; type < 4; ++type) {
    // The index in kViewCommandOfType is the list-view type, so ID_LIST_VIEW_DETAILS gives 1.
    if (kViewCommandOfType[type] == command) return type;
  }
  return -1;
}

}  // namespace

CCoolListCtrl::CCoolListCtrl() : m_input(&CSystemTypeAheadInput::Instance()) {}

// The window normally went first (OnDestroy emptied the list); a control
// whose window never came still owns its objects.
CCoolListCtrl::~CCoolListCtrl() {
  for (CCoolListItem* item : m_items) delete item;
}

int CCoolListCtrl::InsertColumn(int column, const char* title, int format, int width, int subItem) {
  if (column < 0) return -1;
  // Growing the catalogue default-fills any skipped numbers, which stay hidden (m_visible 0) until
  // they are inserted themselves.
  if (static_cast<size_t>(column) >= m_columns.size()) m_columns.resize(static_cast<size_t>(column) + 1);
  CCoolListColumn& record = m_columns[static_cast<size_t>(column)];
  record.m_title = title != nullptr ? title : "";
  record.m_format = format;
  record.m_width = width;
  record.m_visible = 1;
  record.m_subItem = subItem;
  // The column number is passed as the list-view position; it equals ColumnToPosition only while
  // every lower-numbered column is displayed.
  return CListCtrl::InsertColumn(column, record.m_title.c_str(), format, width, subItem);
}

bool CCoolListCtrl::IsColumnVisible(int column) const {
  return column >= 0 && static_cast<size_t>(column) < m_columns.size() &&
         m_columns[static_cast<size_t>(column)].m_visible != 0;
}

void CCoolListCtrl::ShowColumn(int column, bool show) {
  if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return;
  CCoolListColumn& record = m_columns[static_cast<size_t>(column)];
  // Counts the displayed columns below this one, so for a hidden column it is also the place where
  // the column gets inserted.
  const int position = ColumnToPosition(m_columns, column);
  if (show) {
    if (record.m_visible) {
      // The column is already displayed, so only the stored width is applied; the low 16 bits are
      // read as signed, so -1 stays -1 and 120 stays 120.
      SetColumnWidth(position, static_cast<int16_t>(record.m_width & 0xFFFF));
    } else {
      // Inserting here shifts each later displayed column one place right, which keeps the list
      // view in column-number order.
      CListCtrl::InsertColumn(position, record.m_title.c_str(), record.m_format, record.m_width, record.m_subItem);
      record.m_visible = 1;
    }
    // The new or resized header item may lack the arrow, so it is set again when this is the sort
    // column.
    if (column == m_sortColumn && IsReportView()) SetSortArrow(m_sortColumn, m_sortOrder);
    return;
  }
  // The width is read back only while the column is displayed, so a hidden column keeps its last
  // width for the next show.
  if (record.m_visible) record.m_width = GetColumnWidth(position);
  // Deleted whether or not the record said it was there: SetColumnState
  // clears the flags first and relies on this to empty the list view.
  DeleteColumn(position);
  record.m_visible = 0;
  if (column == m_sortColumn && IsReportView()) SetSortArrow(-1, -1);
}

bool CCoolListCtrl::GetColumnState(CCoolListState& state) {
  const bool report = IsReportView();
  state.m_viewType = GetViewType();
  state.m_columnCount = GetColumnCount();
  state.m_columns.assign(m_columns.size(), CCoolListColumnState());
  for (size_t column = 0; column < m_columns.size(); ++column) {
    CCoolListColumn& record = m_columns[column];
    if (report && record.m_visible) {
      // Widths come from the list view only in report view; in other views the stored ones are
      // kept.
      record.m_width = GetColumnWidth(ColumnToPosition(m_columns, static_cast<int>(column)));
    }
    // State entries are indexed by column number, hidden columns included.
    state.m_columns[column] = {record.m_width, record.m_visible, record.m_subItem};
  }
  state.m_sortColumn = m_sortColumn;
  state.m_sortOrder = m_sortOrder;
  if (report) {
    CHeaderCtrl header(GetHeaderCtrl());
    const int count = std::min(header.GetItemCount(), CCoolListState::kMaxColumns);
    // At most kMaxColumns header positions are saved; any header items beyond that are left out.
    if (count > 0) header.GetOrderArray(state.m_headerOrder, count);
  }
  return true;
}

bool CCoolListCtrl::SetColumnState(const CCoolListState& state) {
  // The view type is restored only when view changes are allowed; otherwise the current one stays.
  if (m_allowViewChange) SetViewType(state.m_viewType);
  // A negative stored count counts as 0, and the copy never reads past the stored vector or writes
  // past the catalogue; columns beyond it keep their records.
  const size_t stored = std::min(static_cast<size_t>(std::max(state.m_columnCount, 0)), state.m_columns.size());
  for (size_t column = 0; column < stored && column < m_columns.size(); ++column) {
    m_columns[column].m_width = state.m_columns[column].m_width;
    m_columns[column].m_visible = state.m_columns[column].m_visible;
    m_columns[column].m_subItem = state.m_columns[column].m_subItem;
  }
  // Every column is displayed at this point; showing a visible one sets its
  // saved width, "showing" a hidden one removes it from the list view.
  for (size_t column = 0; column < m_columns.size(); ++column) {
    ShowColumn(static_cast<int>(column), m_columns[column].m_visible != 0);
  }
  m_sortColumn = state.m_sortColumn;
  m_sortOrder = state.m_sortOrder;
  // SetSortArrow strips old arrows first and does nothing outside report view.
  SetSortArrow(m_sortColumn, m_sortOrder);
  if (IsReportView() && state.m_columnCount > 0) {
    CHeaderCtrl header(GetHeaderCtrl());
    const int count = std::min(header.GetItemCount(), CCoolListState::kMaxColumns);
    // The stored order is applied only when it is a full permutation of the header's current item
    // count.
    if (count > 0 && IsItemOrder(state.m_headerOrder, count)) header.SetOrderArray(count, state.m_headerOrder);
  }
  return true;
}

bool CCoolListCtrl::SetSortImages(int descendingBitmapId, int ascendingBitmapId) {
  m_descendingBitmapId = descendingBitmapId;
  m_ascendingBitmapId = ascendingBitmapId;
  return PrepareSortArrows();
}

bool CCoolListCtrl::PrepareSortArrows() {
  HINSTANCE instance = m_resourceInstance != nullptr ? m_resourceInstance : ::GetModuleHandleA(nullptr);
  // Both bitmaps must prepare; when the descending one fails, the ascending one is not tried.
  return m_descendingBitmap.Prepare(instance, m_descendingBitmapId, m_hWnd) &&
         m_ascendingBitmap.Prepare(instance, m_ascendingBitmapId, m_hWnd);
}

void CCoolListCtrl::SetSortColumn(int column) {
  m_sortColumn = column;
  if (IsReportView()) SetSortArrow(m_sortColumn, m_sortOrder);
  SortList();
}

void CCoolListCtrl::SetSortOrder(int order) {
  m_sortOrder = order;
  if (IsReportView()) SetSortArrow(m_sortColumn, m_sortOrder);
  SortList();
}

void CCoolListCtrl::SetSortArrow(int column, int order) {
  if (!IsReportView()) return;
  CHeaderCtrl header(GetHeaderCtrl());
  const int count = header.GetItemCount();
  for (int index = 0; index < count; ++index) {
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    if (!header.GetItem(index, item) || (item.fmt & HDF_BITMAP) == 0) continue;
    // Each header item loses its bitmap first, so at most one arrow remains afterwards.
    item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    header.SetItem(index, item);
  }
  if (!IsColumnVisible(column)) return;
  // Order 1 is descending, as ID_LIST_SORT_DESCENDING sets it; any other value shows the ascending
  // arrow.
  HBITMAP arrow = order == 1 ? m_descendingBitmap.Handle() : m_ascendingBitmap.Handle();
  if (arrow == nullptr) return;
  const int position = ColumnToPosition(m_columns, column);
  HDITEMA item = {};
  item.mask = HDI_FORMAT;
  // The current format is read first so its alignment bits survive; only the bitmap flags are
  // added.
  if (!header.GetItem(position, item)) return;
  // After the title, where a sort arrow is looked for.
  item.mask = HDI_FORMAT | HDI_BITMAP;
  item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
  item.hbm = arrow;
  header.SetItem(position, item);
}

bool CCoolListCtrl::HandleListCommand(UINT command) {
  // Sort commands cover 16 column numbers from ID_LIST_SORT_COLUMN_FIRST; a number at or above the
  // column count is declined.
  if (command >= ID_LIST_SORT_COLUMN_FIRST && command < ID_LIST_SORT_COLUMN_FIRST + 16) {
    const int column = static_cast<int>(command - ID_LIST_SORT_COLUMN_FIRST);
    if (column >= GetColumnCount()) return false;
    SetSortColumn(column);
    return true;
  }
  if (command == ID_LIST_SORT_ASCENDING) {
    SetSortOrder(-1);
    return true;
  }
  if (command == ID_LIST_SORT_DESCENDING) {
    SetSortOrder(1);
    return true;
  }
  const int type = ViewTypeOfCommand(command);
  if (type < 0) return false;
  // A view command counts as handled even when changes are not allowed; the type then stays as it
  // is.
  if (m_allowViewChange) SetViewType(static_cast<DWORD>(type));
  return true;
}

void CCoolListCtrl::CheckListMenu(CMenu* menu) {
  if (menu == nullptr) return;
  // The view type indexes the table directly, so it must be 0..3.
  menu->CheckMenuItem(kViewCommandOfType[GetViewType()], MF_BYCOMMAND | MF_CHECKED);
  menu->CheckMenuItem(m_sortOrder == -1 ? ID_LIST_SORT_ASCENDING : ID_LIST_SORT_DESCENDING,
                      MF_BYCOMMAND | MF_CHECKED);
  // A sort column of -1 means unsorted and checks no column item.
  if (m_sortColumn != -1) {
    menu->CheckMenuItem(ID_LIST_SORT_COLUMN_FIRST + static_cast<UINT>(m_sortColumn), MF_BYCOMMAND | MF_CHECKED);
  }
}

void CCoolListCtrl::OnUpdateViewCommand(CCmdUI* cmdUI) {
  cmdUI->Enable(m_allowViewChange);
  cmdUI->SetCheck(cmdUI->m_nID == kViewCommandOfType[GetViewType()] ? 1 : 0);
}

bool CCoolListCtrl::BuildHeaderMenu(CMenu& menu) const {
  if (!menu.CreatePopupMenu()) return false;
  for (size_t column = 0; column < m_columns.size(); ++column) {
    const CCoolListColumn& record = m_columns[column];
    UINT flags = MF_STRING;
    if (record.m_visible) flags |= MF_CHECKED;
    // Column 0 is grayed, so the menu cannot hide it.
    if (column == 0) flags |= MF_GRAYED;  // the first column always stays
    // Each menu id is ID_HEADER_COLUMN_FIRST plus the column number, which ApplyHeaderMenuCommand
    // subtracts again.
    menu.AppendMenu(flags, ID_HEADER_COLUMN_FIRST + column, record.m_title.c_str());
  }
  return true;
}

bool CCoolListCtrl::ApplyHeaderMenuCommand(int command) {
  if (command < static_cast<int>(ID_HEADER_COLUMN_FIRST) || command > static_cast<int>(ID_HEADER_COLUMN_LAST)) {
    return false;
  }
  const int column = command - static_cast<int>(ID_HEADER_COLUMN_FIRST);
  // Ids inside the header range but past the current column count are declined as well.
  if (column >= GetColumnCount()) return false;
  // Toggles the column: a displayed column is hidden and a hidden one is shown.
  ShowColumn(column, !IsColumnVisible(column));
  return true;
}

bool CCoolListCtrl::OnHeaderNotify(NMHDR* header, LRESULT* result) {
  if (header->code != static_cast<UINT>(NM_RCLICK)) return false;
  // Only a click that lies on the header: the menu opens where the mouse is.
  const DWORD position = ::GetMessagePos();
  // The message position packs screen coordinates as signed 16-bit halves; the short casts keep
  // negative coordinates negative.
  const POINT at = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  RECT headerRect;
  // Both the header rectangle and the message position are in screen coordinates, so they compare
  // directly.
  if (!CHeaderCtrl(GetHeaderCtrl()).GetWindowRect(headerRect) || !::PtInRect(&headerRect, at)) return false;

  CMenu menu;
  if (!BuildHeaderMenu(menu)) return false;
  const int command = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_hWnd);
  ApplyHeaderMenuCommand(command);
  menu.Destroy();
  *result = 1;
  return true;
}

bool CCoolListCtrl::OnTimer(UINT_PTR timerId) {
  if (timerId != kTypeAheadTimer) return false;
  EndTypeAhead();
  return true;
}

void CCoolListCtrl::OnSysColorChange() { PrepareSortArrows(); }

void CCoolListCtrl::OnDestroy() {
  RemoveAllItems();
  m_dropTarget.Revoke();
}

}  // namespace restavo
