// CWin32TreeControl: the tree port over a real tree control. Every call is a
// blocking SendMessageA, so the scan worker can drive the control that the
// user-interface thread owns (that thread must keep dispatching messages).
// Handles are the control's own HTREEITEMs; whether a stale one is refused is
// up to the control.
#pragma once

#include "platform/tree_control.h"
#include "platform/wintypes.h"

namespace restavo {

class CWin32TreeControl : public CTreeControl {
 public:
  explicit CWin32TreeControl(HWND tree = nullptr) : m_hWnd(tree) {}
  void Attach(HWND tree) { m_hWnd = tree; }
  HWND Handle() const { return m_hWnd; }

  TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                      int selectedImage, intptr_t data) override;
  bool GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
               intptr_t* data) override;
  bool SetItemText(TreeItem item, const char* text) override;
  bool SetItemImage(TreeItem item, int image, int selectedImage) override;
  TreeItem GetChild(TreeItem item) override;
  TreeItem GetNextSibling(TreeItem item) override;
  TreeItem GetParent(TreeItem item) override;
  TreeItem GetSelection() override;
  bool DeleteItem(TreeItem item) override;
  bool SelectItem(TreeItem item) override;
  bool Expand(TreeItem item) override;
  void Invalidate() override;

 private:
  TreeItem NextItem(TreeItem item, UINT relation);

  HWND m_hWnd;
};

}  // namespace restavo
