// CCoolListCtrl: the list view with the behaviour the file list needs.
//  - Owner-data mode: one owned CCoolListItem per entry answers the list
//    view's display requests.
//  - A catalogue of columns; any column but the first can be hidden and
//    shown again from the header's pop-up menu, keeping its width.
//  - Sorting by a header click, with an arrow bitmap on the sorted column,
//    selection and focus following their entries across the re-sort.
//  - Type-ahead: letters, digits and spaces select the next entry whose
//    search text begins with the prefix, which lives half a second.
//  - The layout (view type, columns, sort, header order) as a CCoolListState.
//
//  - A drop target: the entry under a drag is highlighted when its object
//    accepts drops, the effect follows the modifier keys, and the list
//    scrolls while the drag lingers near an edge. Nothing is ever dropped.
//
// The control has no window of its own in this program: a view lends it its
// list-view window (m_hWnd), registers the control's drop target for it and
// calls the handlers below from its message map. A control given a window of
// its own (CreateEx, SubclassWindow before WM_CREATE) registers the target
// itself. Everything runs on the thread that owns the window.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/cool_drop_handler.h"
#include "ui/cool_drop_target.h"
#include "ui/cool_list_column.h"
#include "ui/cool_list_item.h"
#include "ui/cool_list_state.h"
#include "ui/sort_arrow.h"
#include "ui/type_ahead.h"
#include "winlib/list_ctrl.h"

namespace restavo {

class CCmdUI;
class CMenu;

// Commands the control answers.
constexpr UINT ID_LIST_SELECT_ALL = 41728;
constexpr UINT ID_LIST_SORT_COLUMN_FIRST = 41216;  // + column number, 16 of them
constexpr UINT ID_LIST_SORT_ASCENDING = 40964;
constexpr UINT ID_LIST_SORT_DESCENDING = 40965;
constexpr UINT ID_LIST_VIEW_SMALLICON = 59408;
constexpr UINT ID_LIST_VIEW_LARGEICON = 59409;
constexpr UINT ID_LIST_VIEW_LIST = 59410;
constexpr UINT ID_LIST_VIEW_DETAILS = 59411;
// The header menu's items: this plus the column number.
constexpr UINT ID_HEADER_COLUMN_FIRST = 30000;
constexpr UINT ID_HEADER_COLUMN_LAST = 30100;

class CCoolListCtrl : public CListCtrl, public CCoolDropHandler {
  DECLARE_DYNCREATE(CCoolListCtrl)
  DECLARE_MESSAGE_MAP()

 public:
  CCoolListCtrl();
  ~CCoolListCtrl() override;
  CCoolListCtrl(const CCoolListCtrl&) = delete;
  CCoolListCtrl& operator=(const CCoolListCtrl&) = delete;

  // --- Columns. Insert them in number order, before any is hidden.
  int InsertColumn(int column, const char* title, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  virtual void ShowColumn(int column, bool show);
  bool IsColumnVisible(int column) const;
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  // The record of a column as the control keeps it (width as of the last
  // hide or state read).
  const CCoolListColumn& GetColumnRecord(int column) const { return m_columns[static_cast<size_t>(column)]; }

  // --- Saved layout. SetColumnState is meant for a control whose columns
  // were all just inserted and are all displayed.
  virtual bool GetColumnState(CCoolListState& state);
  virtual bool SetColumnState(const CCoolListState& state);

  // --- Sorting. Order 1 is descending (greatest first), -1 ascending.
  virtual void SortList();
  // Bitmap resources of the arrows for order 1 and order -1; false when one
  // could not be made, whose arrow is then simply not shown.
  bool SetSortImages(int descendingBitmapId, int ascendingBitmapId);
  void SetSortColumn(int column);
  void SetSortOrder(int order);
  int GetSortColumn() const { return m_sortColumn; }
  int GetSortOrder() const { return m_sortOrder; }
  // Report view only: the arrow for `order` on `column`, none elsewhere.
  void SetSortArrow(int column, int order);

  // --- Commands (view type, sort column and order).
  virtual bool HandleListCommand(UINT command);
  // Checks the items of the current view type, sort order and sort column;
  // never removes a check mark.
  virtual void CheckListMenu(CMenu* menu);
  // The update of commands 59408 to 59411.
  void OnUpdateViewCommand(CCmdUI* cmdUI);
  virtual void GetItemSearchText(int index, std::string& text);

  // --- Entries. The control owns every item object it is given.
  int InsertItemObject(int index, CCoolListItem* item);
  int AddItemObject(CCoolListItem* item, bool sorted);
  bool SetItemObject(int index, CCoolListItem* item);
  CCoolListItem* GetItemObject(int index) const;
  CCoolListItem* GetFocusedItemObject() const;
  int GetCount() const;
  bool RemoveAllItems();
  int SelectAll();
  void SelectOnly(int index);

  // --- Handlers, called by the window that lends the control its handle.
  void OnGetDispInfo(NMHDR* header, LRESULT* result);  // reflected LVN_GETDISPINFOA
  void OnColumnClick(NMHDR* header, LRESULT* result);  // reflected LVN_COLUMNCLICK
  void OnKeyDown(NMHDR* header, LRESULT* result);      // reflected LVN_KEYDOWN
  // WM_NOTIFY from the header (control number 0). True when handled (the
  // right-click column menu); anything else belongs to the list view.
  bool OnHeaderNotify(NMHDR* header, LRESULT* result);
  // True for the type-ahead timer, which it ends.
  bool OnTimer(UINT_PTR timerId);
  void OnSysColorChange();  // after the platform's handling
  void OnDestroy();         // before the platform's handling; revokes the drop target

  // The header menu in two halves, so each can be driven on its own: the
  // menu, and what a command chosen from it does (false when it is not one).
  bool BuildHeaderMenu(CMenu& menu) const;
  bool ApplyHeaderMenuCommand(int command);

  // --- Drop handler.
  HWND GetWindow() const override { return m_hWnd; }
  bool ScrollContent(int dx, int dy) override;
  DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point) override;
  DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point) override;
  void OnDragLeave() override;
  // Line steps as high as an entry.
  bool OnScroll(UINT code, UINT position, bool doScroll) override;
  // Registers the drop target for `window` (this control's own, or the view
  // that lends it its handle); false when OLE refuses.
  bool RegisterDropTarget(CWnd* window);
  CCoolDropTarget& GetDropTarget() { return m_dropTarget; }
  void ClearDropHighlight();
  // Highlights the entry under `point` (client coordinates) when its object
  // accepts drops; that object, or none when there is no such entry or it is
  // selected.
  CCoolListItem* DropHitTest(POINT point);

  // --- Seams: where the arrow bitmaps come from (the program by default) and
  // where type-ahead reads the time and the modifier keys.
  void SetResourceInstance(HINSTANCE instance) { m_resourceInstance = instance; }
  void SetTypeAheadInput(CTypeAheadInput* input) { m_input = input != nullptr ? input : &CSystemTypeAheadInput::Instance(); }
  const std::string& GetTypeAheadPrefix() const { return m_typeAhead; }

 protected:
  bool IsReportView() const { return GetViewType() == LVS_REPORT; }
  // R(a, b) of the sort column and order: true when `a` goes after `b`.
  bool SortsAfter(const CCoolListItem* a, const CCoolListItem* b) const;
  bool PrepareSortArrows();
  LRESULT OnCreateMessage(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  void EndTypeAhead();
  void SelectTypeAheadMatch();

  CCoolListColumns m_columns;
  int m_sortColumn = 0;
  int m_sortOrder = -1;
  CSortArrow m_descendingBitmap;
  CSortArrow m_ascendingBitmap;
  int m_descendingBitmapId = -1;
  int m_ascendingBitmapId = -1;
  bool m_allowViewChange = true;
  std::string m_typeAhead;
  CCoolDropTarget m_dropTarget;
  std::vector<CCoolListItem*> m_items;
  // The drop-highlighted entry, -1 for none. An owner-data list view keeps
  // no state but selection and focus, so it asks the control for this one.
  int m_dropHighlight = -1;

 private:
  HINSTANCE m_resourceInstance = nullptr;  // null: the program's own module
  CTypeAheadInput* m_input;
  DWORD m_typeAheadStarted = 0;  // tick of the prefix's first key
};

}  // namespace restavo
