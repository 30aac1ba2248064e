/*
 * Implements the tree port by sending tree-view messages to the attached control window. Each
 * method first does nothing when no window is attached. Otherwise it fills a TVINSERTSTRUCTA or
 * TVITEMA and sends it. Item handles pass through unchanged, with 0 meaning none. kTreeRoot stands
 * for the control's invisible root: inserting under 0 goes beneath it, reading, editing or
 * expanding it is refused, and asking for its child lists the top-level items.
 */
#include "platform/win32/win32_tree_control.h"

#include <commctrl.h>

#include <string>

namespace restavo {

namespace {

// These casts only reinterpret the bits, so 0 stays a null handle both ways.
HTREEITEM AsHandle(TreeItem item) { return reinterpret_cast<HTREEITEM>(item); }
TreeItem AsItem(LRESULT result) { return static_cast<TreeItem>(result); }

}  // namespace

TreeItem CWin32TreeControl::InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                                       int selectedImage, intptr_t data) {
  if (m_hWnd == nullptr) return 0;
  // The control keeps its own copy of the text; the message only needs a writable pointer.
  std::string copy = text != nullptr ? text : "";
  TVINSERTSTRUCTA insert = {};
  // A parent of 0 means a top-level item, so it is placed under kTreeRoot.
  insert.hParent = AsHandle(parent == 0 ? kTreeRoot : parent);
  insert.hInsertAfter = AsHandle(insertAfter);
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = &copy[0];
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.lParam = static_cast<LPARAM>(data);
  return AsItem(::SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool CWin32TreeControl::GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
                                intptr_t* data) {
  // Neither 0 nor kTreeRoot names an item the control holds, so both are refused before any
  // message is sent.
  if (m_hWnd == nullptr || item == 0 || item == kTreeRoot) return false;
  TVITEMA read = {};
  read.hItem = AsHandle(item);
  read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  // The text is asked for only when a buffer with room was given. It is emptied first, so a failed
  // read leaves an empty string.
  if (text != nullptr && textSize > 0) {
    read.mask |= TVIF_TEXT;
    text[0] = '\0';
    read.pszText = text;
    read.cchTextMax = textSize;
  }
  // A zero reply means the control refused the handle. The image and data outputs are then left
  // untouched.
  if (::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)) == 0) return false;
  // A text longer than the buffer may come back cut but not terminated.
  if (text != nullptr && textSize > 0) text[textSize - 1] = '\0';
  if (image != nullptr) *image = read.iImage;
  if (selectedImage != nullptr) *selectedImage = read.iSelectedImage;
  if (data != nullptr) *data = static_cast<intptr_t>(read.lParam);
  return true;
}

bool CWin32TreeControl::SetItemText(TreeItem item, const char* text) {
  if (m_hWnd == nullptr || item == 0 || item == kTreeRoot) return false;
  std::string copy = text != nullptr ? text : "";
  TVITEMA change = {};
  change.hItem = AsHandle(item);
  change.mask = TVIF_HANDLE | TVIF_TEXT;
  change.pszText = &copy[0];
  return ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)) != 0;
}

bool CWin32TreeControl::SetItemImage(TreeItem item, int image, int selectedImage) {
  if (m_hWnd == nullptr || item == 0 || item == kTreeRoot) return false;
  TVITEMA change = {};
  change.hItem = AsHandle(item);
  change.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.iImage = image;
  change.iSelectedImage = selectedImage;
  return ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)) != 0;
}

TreeItem CWin32TreeControl::NextItem(TreeItem item, UINT relation) {
  if (m_hWnd == nullptr) return 0;
  return AsItem(::SendMessageA(m_hWnd, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(AsHandle(item))));
}

TreeItem CWin32TreeControl::GetChild(TreeItem item) {
  // The root's children are the top-level items, which start from the one that TVGN_ROOT returns.
  if (item == 0 || item == kTreeRoot) return NextItem(0, TVGN_ROOT);
  return NextItem(item, TVGN_CHILD);
}

TreeItem CWin32TreeControl::GetNextSibling(TreeItem item) {
  // Null and the root have no sibling, so 0 comes back without a message.
  if (item == 0 || item == kTreeRoot) return 0;
  return NextItem(item, TVGN_NEXT);
}

TreeItem CWin32TreeControl::GetParent(TreeItem item) {
  if (item == 0 || item == kTreeRoot) return 0;
  return NextItem(item, TVGN_PARENT);
}

// The caret item is the selection; the result is 0 when nothing is selected.
TreeItem CWin32TreeControl::GetSelection() { return NextItem(0, TVGN_CARET); }

bool CWin32TreeControl::DeleteItem(TreeItem item) {
  // A null item would empty the whole control: only kTreeRoot asks for that.
  if (m_hWnd == nullptr || item == 0) return false;
  return ::SendMessageA(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(AsHandle(item))) != 0;
}

bool CWin32TreeControl::SelectItem(TreeItem item) {
  if (m_hWnd == nullptr) return false;
  // An item of 0 clears the selection.
  return ::SendMessageA(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(AsHandle(item))) != 0;
}

bool CWin32TreeControl::Expand(TreeItem item) {
  if (m_hWnd == nullptr || item == 0 || item == kTreeRoot) return false;
  return ::SendMessageA(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(AsHandle(item))) != 0;
}

void CWin32TreeControl::Invalidate() {
  // Passing TRUE erases the background as well, so the whole client area is repainted.
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

}  // namespace restavo
