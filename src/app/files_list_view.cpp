/*
 * Fills a virtual report list from the folder tree and the catalogue. Init must run first: it
 * stores the frame, tree and folder map pointers, builds the columns, and restores the stored
 * column layout or fits the size and date columns to their widest texts. ShowFolder either
 * rebuilds every row for a newly shown tree item (subfolder rows from the tree's children, then
 * file rows from the folder's catalogue entry) or appends one row when the shown folder grows.
 * m_shownItem ties that incremental path to the last full fill, and Clear resets it. The layout is
 * saved to the GUI settings when the window is destroyed.
 */
#include "app/files_list_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_strings.h"
#include "app/file_list_item.h"
#include "app/files_tree_view.h"
#include "app/main_frame.h"
#include "app/resource_images.h"
#include "catalogue/folder_entry.h"
#include "catalogue/name_match.h"
#include "resource.h"
#include "platform/resource_strings.h"
#include "settings/application_settings.h"

namespace restavo {

IMPLEMENT_DYNCREATE(CFilesListView, CCoolListView)

BEGIN_MESSAGE_MAP(CFilesListView, CCoolListView)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
  ON_MESSAGE(WM_DESTROY, OnDestroyView)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
  ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnRowKeyDown)
  ON_COMMAND(ID_RECOVER, OnRecover)
  ON_UPDATE_COMMAND_UI(ID_RECOVER, OnUpdateRecover)
END_MESSAGE_MAP()

namespace {

// One entry of kColumns, whose index is the column number passed to InsertColumn, so the order
// must match CFileListItem's column numbers.
struct ColumnSpec {
  unsigned title;  // string-table entry
  int format;
  int width;
  bool shown;      // displayed until the user shows or hides it
};
// Only the recoverable column starts hidden. The widths are defaults that a stored layout or
// FitColumnsToTheirTexts replaces.
constexpr ColumnSpec kColumns[] = {
    {IDS_COLUMN_NAME, LVCFMT_LEFT, 130, true},
    {IDS_COLUMN_SIZE, LVCFMT_RIGHT, 60, true},
    {IDS_COLUMN_MODIFIED, LVCFMT_LEFT, 115, true},
    {IDS_COLUMN_CREATED, LVCFMT_LEFT, 115, true},
    {IDS_COLUMN_RECOVERABLE, LVCFMT_RIGHT, 60, false},
};
// Five here. Any column added later must also get defaults in WithEveryColumn.
constexpr int kColumnCount = static_cast<int>(sizeof(kColumns) / sizeof(kColumns[0]));
// These indices must match the order of kColumns above.
constexpr int kSizeColumn = 1;
constexpr int kModifiedColumn = 2;
constexpr int kCreatedColumn = 3;

// Room around a measured text: the list view's cell padding, and in the
// header the padding and the sort arrow beside the title.
constexpr int kCellPadding = 16;
constexpr int kHeaderPadding = 32;

// Sizes as wide as the size column shows them: each unit's widest, the
// largest volumes' TB included.
std::vector<std::string> WidestSizeTexts() {
  // Each value is the largest before the next unit takes over: 99 bytes, 102399 = 100 × 1024 − 1,
  // 104857599 = 100 × 2^20 − 1, 107374182399 = 100 × 2^30 − 1, and 999.99 × 2^40 for the terabyte
  // range.
  return {FormatSize(99), FormatSize(102399), FormatSize(104857599), FormatSize(107374182399.0),
          FormatSize(999.99 * 1099511627776.0)};
}

// Times with two-digit months, days and hours, before and after noon, as the
// user's locale writes them: one of them is as wide as any date text.
std::vector<std::string> WidestDateTexts() {
  std::vector<std::string> texts;
  // A morning and an evening hour, both two digits, so either a 12-hour or a 24-hour format shows
  // its widest hour, together with any before-noon or after-noon marker.
  const WORD hours[] = {10, 23};
  for (WORD hour : hours) {
    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds. The day of week is ignored by the conversion.
    SYSTEMTIME local = {2026, 12, 0, 28, hour, 58, 58, 0};
    FILETIME localTime, utc;
    // The local time is turned into UTC because FormatFileTime converts UTC back to local. A
    // failed conversion drops that sample, so the result can be empty and the title alone sets the
    // width.
    if (::SystemTimeToFileTime(&local, &localTime) && ::LocalFileTimeToFileTime(&localTime, &utc)) {
      texts.push_back(FormatFileTime(utc));
    }
  }
  return texts;
}

// A layout stored before the later columns existed keeps working: those
// columns take their defaults, hidden ones staying out of the header.
CCoolListState WithEveryColumn(CCoolListState state) {
  // Clamped to 0 and to the stored entries. A negative count, or one larger than the vector,
  // counts only the entries actually present.
  const int stored = std::min<int>(std::max(state.m_columnCount, 0), static_cast<int>(state.m_columns.size()));
  // The vector never shrinks: stored entries beyond kColumnCount stay.
  state.m_columns.resize(static_cast<size_t>(std::max(stored, kColumnCount)));
  // Example: a layout saved with 4 columns gives column 4 a width of 60, hidden, with sub-item 0.
  for (int column = stored; column < kColumnCount; ++column) {
    CCoolListColumnState& entry = state.m_columns[static_cast<size_t>(column)];
    entry.m_width = kColumns[column].width;
    entry.m_visible = kColumns[column].shown ? 1 : 0;
    entry.m_subItem = 0;
  }
  state.m_columnCount = std::max(stored, kColumnCount);
  return state;
}

}  // namespace

CFilesListView::~CFilesListView() {
  if (m_imageList != nullptr) ImageList_Destroy(m_imageList);
}

bool CFilesListView::PreCreateWindow(CREATESTRUCTA& cs) {
  // LVS_SHOWSELALWAYS keeps the selected rows visible while the focus is in the tree or a dialog.
  cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
  cs.dwExStyle |= WS_EX_TRANSPARENT;
  return CCoolListView::PreCreateWindow(cs);
}

// Null when m_pFrame is null or is not a CMainFrame, which is why every caller checks.
CMainFrame* CFilesListView::MainFrame() const { return DYNAMIC_DOWNCAST(CMainFrame, m_pFrame); }

void CFilesListView::Init(CMainFrame* frame, CFilesTreeView* treeView, CFolderMap* folderMap) {
  m_pFrame = frame;
  m_pTreeView = treeView;
  m_pFolderMap = folderMap;
  m_listCtrl.SetSortImages(IDB_SORT_DESCENDING, IDB_SORT_ASCENDING);
  ListView_SetExtendedListViewStyleEx(m_hWnd, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
                                      LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  for (int column = 0; column < kColumnCount; ++column) {
    std::string title = LoadResString(kColumns[column].title);
    m_listCtrl.InsertColumn(column, title.c_str(), kColumns[column].format, kColumns[column].width, 0);
  }
  // Same bitmap as the tree's image list, so a folder row's image index read from the tree item
  // shows the same picture.
  m_imageList = LoadMaskedImageList(IDB_ITEM_IMAGES, 16, ILC_COLOR16);
  if (m_imageList != nullptr) ListView_SetImageList(m_hWnd, m_imageList, LVSIL_SMALL);

  // The settings are copied under their lock and used after it is released.
  CCoolListState stored;
  {
    CSectionLock lock(g_guiSettings.m_lock);
    stored = g_guiSettings.m_listState;
  }
  // A count of 0 or less means no layout was ever stored.
  if (stored.m_columnCount >= 1) {
    m_listCtrl.SetColumnState(WithEveryColumn(stored));
  } else {
    // Fitted before any column is hidden, because FitColumnsToTheirTexts addresses columns by
    // position.
    FitColumnsToTheirTexts();
    for (int column = 0; column < kColumnCount; ++column)
      if (!kColumns[column].shown) m_listCtrl.ShowColumn(column, false);
    m_listCtrl.SetSortArrow(m_listCtrl.GetSortColumn(), m_listCtrl.GetSortOrder());  // the default order shows too
  }
}

void CFilesListView::FitColumnsToTheirTexts() {
  const std::vector<std::string> sizes = WidestSizeTexts();
  const std::vector<std::string> dates = WidestDateTexts();
  struct Fit {
    int column;
    const std::vector<std::string>* texts;
  } const fits[] = {{kSizeColumn, &sizes}, {kModifiedColumn, &dates}, {kCreatedColumn, &dates}};
  for (const Fit& fit : fits) {
    // Measured in the list's own font.
    const std::string title = LoadResString(kColumns[fit.column].title);
    // The header needs the title plus room for the sort arrow, and each cell needs its widest
    // sample plus the cell padding. The larger of these wins.
    int width = ListView_GetStringWidth(m_hWnd, title.c_str()) + kHeaderPadding;
    for (const std::string& text : *fit.texts) {
      width = std::max(width, ListView_GetStringWidth(m_hWnd, text.c_str()) + kCellPadding);
    }
    // Every column is still displayed here: its position is its number.
    m_listCtrl.SetColumnWidth(fit.column, width);
  }
}

void CFilesListView::SaveColumnLayout() {
  CCoolListState state;
  // When the control cannot report its state, the previously stored layout is kept.
  if (!m_listCtrl.GetColumnState(state)) return;
  CSectionLock lock(g_guiSettings.m_lock);
  g_guiSettings.m_listState = state;
}

void CFilesListView::Clear() {
  m_listCtrl.RemoveAllItems();
  // Reset so that the next ShowFolder does a full fill, even for the same item.
  m_shownItem = nullptr;
}

CFileListItem* CFilesListView::MakeFolderRow(HTREEITEM child) {
  std::string text;
  int image = 0;
  LPARAM data = 0;
  // The item's data is the folder id used below. An unreadable item yields no row.
  if (!m_pTreeView->GetTreeCtrl().GetItem(child, &text, &image, &data, 1024)) return nullptr;
  // The row keeps the tree item handle, not the folder id, so that OpenFocusedRow and
  // FindFolderRow can return to the tree.
  auto* row = new CFileListItem(text.c_str(), image, reinterpret_cast<uintptr_t>(child));
  // The subfolder's record is looked up without the catalogue lock: the map
  // has its own, and a folder's times are set before it is entered.
  if (CFolderEntry* folder = m_pFolderMap->Find(static_cast<uint32_t>(data))) {
    row->SetModified(folder->m_modificationTime);
    row->SetCreated(folder->m_creationTime);
  }
  return row;
}

void CFilesListView::AddFileRows(uint32_t folderId, bool onlyLast) {
  CMainFrame* frame = MainFrame();
  // Held for the whole loop, so the folder's file vector does not change while it is read.
  CSectionLock lock(*frame->CatalogueLock());
  CFolderEntry* folder = m_pFolderMap->Find(folderId);
  if (folder == nullptr || folder->m_files.empty()) return;
  // With onlyLast set, only the vector's last file is considered: with 7 files, index 6.
  size_t first = onlyLast ? folder->m_files.size() - 1 : 0;
  for (size_t i = first; i < folder->m_files.size(); ++i) {
    const CFileEntry& file = folder->m_files[i];
    // Hidden files get no row. In onlyLast mode a hidden newest file therefore adds nothing.
    if (file.m_hidden) continue;
    // The data is the file's identifier, so m_data alone cannot tell file rows from folder rows;
    // IsFolder does.
    auto* row = new CFileListItem(file.m_name.c_str(), file.m_deleted ? kImageDeletedFile : kImageFile, file.m_id);
    row->SetSize(static_cast<int64_t>(file.m_size));
    row->SetModified(file.m_modificationTime);
    row->SetCreated(file.m_creationTime);
    // Only deleted files get an estimate; the others keep -1 and show nothing in that column.
    if (file.m_deleted) row->SetRecoverable(file.m_recoverable);
    m_listCtrl.AddItemObject(row, true);
  }
}

void CFilesListView::ShowFolder(HTREEITEM item, HTREEITEM addedChild) {
  // No item means no folder: the list is emptied and m_shownItem is reset.
  if (item == nullptr) {
    Clear();
    return;
  }
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  LPARAM folderData = 0;
  tree.GetItem(item, nullptr, nullptr, &folderData);
  auto folderId = static_cast<uint32_t>(folderData);

  // Redraw is off for the whole fill so the rows appear at once. Both branches below reach the
  // SetRedraw(true).
  SetRedraw(false);
  // Same folder as the last full fill: only the new subfolder row or the newest file row is
  // appended.
  if (item == m_shownItem) {
    if (addedChild != nullptr) {
      if (CFileListItem* row = MakeFolderRow(addedChild)) m_listCtrl.AddItemObject(row, true);
    } else {
      AddFileRows(folderId, true);
    }
  } else {
    // Another folder: everything is rebuilt, subfolders first in tree order, then the files.
    m_listCtrl.RemoveAllItems();
    m_shownItem = item;
    for (HTREEITEM child = tree.GetChildItem(item); child != nullptr;) {
      HTREEITEM next = tree.GetNextSiblingItem(child);
      if (CFileListItem* row = MakeFolderRow(child)) m_listCtrl.AddItemObject(row, false);
      child = next;
    }
    AddFileRows(folderId, false);
  }
  SetRedraw(true);
}

void CFilesListView::UpdateChildImage(HTREEITEM item, HTREEITEM child) {
  // Only a child of the shown folder has a row to update.
  if (item != m_shownItem || child == nullptr) return;
  int image = 0;
  if (!m_pTreeView->GetTreeCtrl().GetItem(child, nullptr, &image, nullptr)) return;
  const int index = FindFolderRow(child);
  if (index < 0) return;
  auto* row = static_cast<CFileListItem*>(m_listCtrl.GetItemObject(index));
  // An unchanged image skips the SetItemObject call.
  if (image == row->m_image) return;
  row->m_image = image;
  m_listCtrl.SetItemObject(index, row);
}

int CFilesListView::FindFolderRow(HTREEITEM child) {
  const auto wanted = reinterpret_cast<uintptr_t>(child);
  // Only folder rows: a file identifier may happen to equal an item handle.
  auto matches = [&](int index) {
    auto* row = static_cast<CFileListItem*>(m_listCtrl.GetItemObject(index));
    return row != nullptr && row->IsFolder() && row->m_data == wanted;
  };
  const int count = m_listCtrl.GetCount();
  // The hint may be stale after a refill. It is range-checked and verified with matches, so a
  // stale hint only costs the full scan.
  if (m_imageRowHint >= 0 && m_imageRowHint < count && matches(m_imageRowHint)) return m_imageRowHint;
  for (int index = 0; index < count; ++index) {
    if (!matches(index)) continue;
    m_imageRowHint = index;
    return index;
  }
  return -1;
}

int CFilesListView::FindRow(const CNameMatcher& matcher, int from) {
  const int count = m_listCtrl.GetCount();
  // A negative start is clamped, so it searches from the top.
  for (int index = std::max(from, 0); index < count; ++index) {
    auto* row = static_cast<CFileListItem*>(m_listCtrl.GetItemObject(index));
    if (row != nullptr && matcher.Matches(row->m_name)) return index;
  }
  return -1;
}

int CFilesListView::SelectedRow() const {
  const int focused = m_listCtrl.GetNextItem(-1, LVNI_FOCUSED);
  if (focused >= 0 && (m_listCtrl.GetItemState(focused, LVIS_SELECTED) & LVIS_SELECTED) != 0) return focused;
  return m_listCtrl.GetNextItem(-1, LVNI_SELECTED);
}

void CFilesListView::SelectRow(int index) {
  // Index -1 applies the change to every row, so afterwards only `index` is selected and focused.
  m_listCtrl.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_listCtrl.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listCtrl.EnsureVisible(index, false);
  // The commands (F7 above all) go to the focused view: the row just found.
  SetFocus();
}

void CFilesListView::OpenFocusedRow() {
  auto* row = static_cast<CFileListItem*>(m_listCtrl.GetFocusedItemObject());
  // Only folder rows open something. File rows, and rows whose data is zero, do nothing.
  if (row != nullptr && row->m_data != 0 && row->IsFolder()) {
    // The tree reports its selection change to the main frame, which refills this list with the
    // subfolder.
    m_pTreeView->SelectAndExpand(reinterpret_cast<HTREEITEM>(row->m_data));
  }
}

void CFilesListView::OnDoubleClick(NMHDR*, LRESULT* result) {
  OpenFocusedRow();
  *result = 0;
}

void CFilesListView::OnRowKeyDown(NMHDR* header, LRESULT* result) {
  // Enter opens the focused folder like a double click. Every other key goes to the base handler.
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_RETURN) {
    OpenFocusedRow();
    *result = 0;
    return;
  }
  CCoolListView::OnKeyDown(header, result);
}

LRESULT CFilesListView::OnContextMenu(WPARAM, LPARAM lParam) {
  // No menu appears without a selection.
  if (ListView_GetSelectedCount(m_hWnd) == 0) return 0;
  // The coordinates are signed shorts, so positions on monitors left of or above the primary one
  // stay negative.
  POINT screen = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  // (-1, -1) means the menu was asked for from the keyboard. It is then placed 5 pixels inside the
  // list's top-left corner.
  if (screen.x == -1 && screen.y == -1) {
    screen = {5, 5};
    ::ClientToScreen(m_hWnd, &screen);
  }
  CMainFrame* frame = MainFrame();
  // The last argument is true only when a main frame exists and refuses to start a recovery.
  TrackRecoverMenu(IDR_LIST_MENU, screen, this, frame != nullptr && !frame->CanStartRecovery());
  return 0;
}

LRESULT CFilesListView::OnDestroyView(WPARAM wParam, LPARAM lParam) {
  // Saved before the base handler runs, while the control can still report its columns.
  SaveColumnLayout();
  return CCoolListView::OnDestroy(wParam, lParam);
}

void CFilesListView::OnRecover() {
  if (CMainFrame* frame = MainFrame()) frame->StartListRecovery(this);
}

void CFilesListView::OnUpdateRecover(CCmdUI* state) {
  CMainFrame* frame = MainFrame();
  // Enabled when rows are selected and either there is no main frame or it allows a recovery to
  // start.
  state->Enable(ListView_GetSelectedCount(m_hWnd) > 0 && (frame == nullptr || frame->CanStartRecovery()));
}

}  // namespace restavo
