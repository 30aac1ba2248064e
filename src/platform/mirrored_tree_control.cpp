/*
 * Keeps a map from each handle inserted through it to the parent, images and data it was given,
 * and to the children inserted under it. Insertions and deletions reach the control first, then
 * update the map; parent, image and data reads come from the map when the handle is in it and from
 * the control otherwise. Image changes that would change nothing never reach the control. Forget
 * drops an entry and, through the recorded children, its whole subtree.
 */
#include "platform/mirrored_tree_control.h"

#include <algorithm>

namespace restavo {

TreeItem CMirroredTreeControl::InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image,
                                          int selectedImage, intptr_t data) {
  const TreeItem item = m_control->InsertItem(parent, insertAfter, text, image, selectedImage, data);
  // A failed insert leaves the map untouched.
  if (item == 0) return 0;
  // kTreeRoot is stored as 0, so GetParent answers 0 for a top-level item.
  const TreeItem knownParent = parent == kTreeRoot ? 0 : parent;
  // A handle the control hands out again after a deletion is a new item.
  Forget(item);
  m_known[item] = Known{knownParent, image, selectedImage, data, {}};
  // Only a parent inserted through the mirror has a list to extend.
  if (knownParent != 0) {
    auto parentEntry = m_known.find(knownParent);
    if (parentEntry != m_known.end()) parentEntry->second.children.push_back(item);
  }
  return item;
}

bool CMirroredTreeControl::GetItem(TreeItem item, char* text, int textSize, int* image, int* selectedImage,
                                   intptr_t* data) {
  auto entry = m_known.find(item);
  const bool wantsText = text != nullptr && textSize > 0;
  // Texts are not mirrored, so a text request goes to the control whole, images and data included.
  if (entry == m_known.end() || wantsText) return m_control->GetItem(item, text, textSize, image, selectedImage, data);
  if (image != nullptr) *image = entry->second.image;
  if (selectedImage != nullptr) *selectedImage = entry->second.selectedImage;
  if (data != nullptr) *data = entry->second.data;
  return true;
}

bool CMirroredTreeControl::SetItemImage(TreeItem item, int image, int selectedImage) {
  auto entry = m_known.find(item);
  if (entry != m_known.end() && entry->second.image == image && entry->second.selectedImage == selectedImage)
    return true;
  // The map changes only after the control accepts; an unknown item gets no entry.
  if (!m_control->SetItemImage(item, image, selectedImage)) return false;
  if (entry != m_known.end()) {
    entry->second.image = image;
    entry->second.selectedImage = selectedImage;
  }
  return true;
}

TreeItem CMirroredTreeControl::GetParent(TreeItem item) {
  auto entry = m_known.find(item);
  return entry != m_known.end() ? entry->second.parent : m_control->GetParent(item);
}

bool CMirroredTreeControl::DeleteItem(TreeItem item) {
  // The map is updated whether or not the control succeeded.
  const bool deleted = m_control->DeleteItem(item);
  if (item == kTreeRoot) {
    m_known.clear();
    return deleted;
  }
  auto entry = m_known.find(item);
  if (entry != m_known.end()) {
    auto parentEntry = m_known.find(entry->second.parent);
    if (parentEntry != m_known.end()) {
      std::vector<TreeItem>& siblings = parentEntry->second.children;
      auto self = std::find(siblings.begin(), siblings.end(), item);
      if (self != siblings.end()) {
        *self = siblings.back();
        siblings.pop_back();
      }
    }
  }
  Forget(item);
  return deleted;
}

void CMirroredTreeControl::Forget(TreeItem item) {
  std::vector<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem next = pending.back();
    pending.pop_back();
    auto entry = m_known.find(next);
    // Handles not in the map, such as children inserted directly, are skipped.
    if (entry == m_known.end()) continue;
    pending.insert(pending.end(), entry->second.children.begin(), entry->second.children.end());
    m_known.erase(entry);
  }
}

}  // namespace restavo
