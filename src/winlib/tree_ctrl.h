// A thin wrapper over a tree-view control's handle: one method per message.
#pragma once

#include <string>

#include <windows.h>
#include <commctrl.h>

namespace restavo {

// Holds only the handle: it neither creates nor destroys the control and installs no procedure, so
// copies share the same control and every call goes straight to it as a message.
class CTreeCtrl {
 public:
  HWND m_hWnd = nullptr;
  void Attach(HWND window) { m_hWnd = window; }

  HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return TreeView_GetNextSibling(m_hWnd, item); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
  HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
  // True only when a child item actually exists, found by asking for the first child.
  bool ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  bool SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item) != FALSE; }
  bool Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code) != FALSE; }
  bool EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item) != FALSE; }
  bool DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd) != FALSE; }
  bool DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item) != FALSE; }
  UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
  HIMAGELIST SetImageList(HIMAGELIST list, int kind) { return TreeView_SetImageList(m_hWnd, list, kind); }

  // Returns the new item's handle, or null when the control refuses it; `data` is stored as the
  // item's lParam for GetItem to hand back.
  HTREEITEM InsertItem(const char* text, int image, int selectedImage, LPARAM data, HTREEITEM parent,
                       HTREEITEM after) {
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  // Text (up to size - 1 bytes), image and item data of an item.
  bool GetItem(HTREEITEM item, std::string* text, int* image, LPARAM* data, size_t size = 1024) const {
    // The buffer is allocated even when no text is asked for; `size` includes the terminator, so
    // the default keeps up to 1023 characters.
    std::string buffer(size, '\0');
    TVITEMA query = {};
    query.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_PARAM | (text != nullptr ? TVIF_TEXT : 0);
    query.hItem = item;
    query.pszText = buffer.data();
    query.cchTextMax = static_cast<int>(size);
    // A failed query leaves every output untouched.
    if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return false;
    // c_str cuts the string at the first terminator, so `text` gets just the characters written,
    // not the whole buffer.
    if (text != nullptr) *text = buffer.c_str();
    if (image != nullptr) *image = query.iImage;
    if (data != nullptr) *data = query.lParam;
    return true;
  }
  bool SetItemImage(HTREEITEM item, int image, int selectedImage) {
    // Only the two image fields are in the mask, so the item's text, state and data stay as they
    // are.
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = item;
    change.iImage = image;
    change.iSelectedImage = selectedImage;
    return ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)) != 0;
  }
};

}  // namespace restavo
