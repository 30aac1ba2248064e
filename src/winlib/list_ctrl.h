// CListCtrl: the common-controls list view, one method per message (ANSI).
// Like every window wrapper it never destroys its window by itself.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "winlib/wnd.h"

namespace restavo {

// Each method is one SendMessageA or window-long call on m_hWnd, so it acts on the control at once
// and returns the control's answer as a C++ type.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }

  // The type bits of the style: LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST.
  DWORD GetViewType() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & LVS_TYPEMASK; }
  // Only the LVS_TYPEMASK bits are replaced. Example: setting LVS_REPORT on an LVS_ICON list that
  // also has LVS_SINGLESEL keeps LVS_SINGLESEL; any bits of type outside the mask are dropped.
  void SetViewType(DWORD type) {
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (type & LVS_TYPEMASK));
  }
  bool IsOwnerData() const { return (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & LVS_OWNERDATA) != 0; }

  // Columns.
  int InsertColumn(int position, const LVCOLUMNA& column) {
    // Returns the new column's index, or -1 on failure.
    return static_cast<int>(Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column)));
  }
  int InsertColumn(int position, const char* title, int format, int width, int subItem) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    // The cast is needed because the structure's field is not const; the control copies the text
    // when the column is inserted.
    column.pszText = const_cast<char*>(title);
    column.fmt = format;
    column.cx = width;
    column.iSubItem = subItem;
    return InsertColumn(position, column);
  }
  bool DeleteColumn(int position) { return Send(LVM_DELETECOLUMN, static_cast<WPARAM>(position)) != 0; }
  int GetColumnWidth(int position) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(position))); }
  bool SetColumnWidth(int position, int width) {
    // The width travels in the low word of lParam, so it must fit in 16 bits.
    return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(position), MAKELPARAM(width, 0)) != 0;
  }
  bool GetColumn(int position, LVCOLUMNA& column) const {
    return Send(LVM_GETCOLUMNA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column)) != 0;
  }
  // A raw handle that a CHeaderCtrl can borrow.
  HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER)); }

  // Items.
  int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
  // Owner-data lists: the number of entries, with LVSICF_* flags.
  bool SetItemCountEx(int count, DWORD flags) { return Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags) != 0; }
  // Returns the new item's index, which in a sorted list may differ from item.iItem, or -1 on
  // failure.
  int InsertItem(const LVITEMA& item) { return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item))); }
  bool GetItem(LVITEMA& item) const { return Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0; }
  LPARAM GetItemData(int index) const {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // 0 is returned both when the lookup fails and when the item's data is 0, so the two cannot be
    // told apart.
    return GetItem(item) ? item.lParam : 0;
  }
  bool DeleteAllItems() { return Send(LVM_DELETEALLITEMS) != 0; }
  int GetNextItem(int start, UINT flags) const {
    // A start of -1 begins before the first item; the result is -1 when no later item matches
    // flags such as LVNI_SELECTED.
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
  }
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // Index -1 sets the state of every entry.
  bool SetItemState(int index, UINT state, UINT mask) {
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    // Only bits set in mask change. Example: state 0 with mask LVIS_SELECTED deselects the item
    // and leaves focus as it is.
    return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
  // first and last are both included.
  bool RedrawItems(int first, int last) { return Send(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last) != 0; }
  bool EnsureVisible(int index, bool partialOk) {
    return Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk ? TRUE : FALSE) != 0;
  }
  bool Scroll(int dx, int dy) { return Send(LVM_SCROLL, static_cast<WPARAM>(dx), dy) != 0; }
  int HitTest(LVHITTESTINFO& info) const { return static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))); }
  // `code` is LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
  bool GetItemRect(int index, RECT& rect, int code) const {
    // LVM_GETITEMRECT reads which part to measure from rect.left, so the code must be stored there
    // before the message is sent.
    rect.left = code;
    return Send(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != 0;
  }
  HWND GetEditControl() const { return reinterpret_cast<HWND>(Send(LVM_GETEDITCONTROL)); }
  UINT GetCallbackMask() const { return static_cast<UINT>(Send(LVM_GETCALLBACKMASK)); }
  bool SetCallbackMask(UINT mask) { return Send(LVM_SETCALLBACKMASK, mask) != 0; }

  // Look.
  HIMAGELIST SetImageList(HIMAGELIST list, int which) {
    // which is LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; the list held before is returned.
    return reinterpret_cast<HIMAGELIST>(Send(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
  }
  HIMAGELIST GetImageList(int which) const { return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(which))); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  DWORD SetExtendedStyle(DWORD mask, DWORD style) {
    // Only style bits set in mask change, and a mask of 0 applies style as a whole; the previous
    // extended style is returned.
    return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style));
  }
};

}  // namespace restavo
