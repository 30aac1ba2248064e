// CMirroredTreeControl: a tree port in front of another that remembers what it
// was told about each item it inserted (parent, images, data) and answers
// those reads itself. The scan worker drives the window's tree through
// blocking cross-thread sends, and marking deleted folders walks every
// deleted file's ancestors, reading and setting images on the way: from the
// mirror those walks cost one send per image that actually changes instead of
// three per ancestor. Everything that changes the control still reaches it,
// in the same order; texts, sibling order, selection and expansion are always
// read from the control, which alone knows how it sorted.
//
// Only correct while every change to the tree goes through the mirror (a scan
// run: the commands that change the tree from the user-interface thread are
// disabled meanwhile). An item it was not told about is read from the control.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/tree_control.h"

namespace restavo {

class CMirroredTreeControl : public CTreeControl {
 public:
  explicit CMirroredTreeControl(CTreeControl* control) : m_control(control) {}

  TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                      int selectedImage, intptr_t data) override;
  bool GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
               intptr_t* data) override;
  bool SetItemText(TreeItem item, const char* text) override { return m_control->SetItemText(item, text); }
  bool SetItemImage(TreeItem item, int image, int selectedImage) override;
  TreeItem GetChild(TreeItem item) override { return m_control->GetChild(item); }
  TreeItem GetNextSibling(TreeItem item) override { return m_control->GetNextSibling(item); }
  TreeItem GetParent(TreeItem item) override;
  TreeItem GetSelection() override { return m_control->GetSelection(); }
  bool DeleteItem(TreeItem item) override;
  bool SelectItem(TreeItem item) override { return m_control->SelectItem(item); }
  bool Expand(TreeItem item) override { return m_control->Expand(item); }
  void Invalidate() override { m_control->Invalidate(); }

 private:
  struct Known {
    TreeItem parent;  // 0 for a top-level item
    int image;
    int selectedImage;
    intptr_t data;
    std::vector<TreeItem> children;  // the ones inserted through the mirror, in no particular order
  };

  // Forgets `item` and everything below it.
  void Forget(TreeItem item);

  CTreeControl* m_control;
  std::unordered_map<TreeItem, Known> m_known;
};

}  // namespace restavo
