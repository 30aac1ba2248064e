/*
 * Builds the scan's folder tree: a top-level item for a root folder, a sorted child under each
 * item the parent already shows, and a changed image on the ancestors of a folder holding deleted
 * entries. Each new item is recorded on its folder, and the main frame hears of changes under the
 * current item.
 */
#include "fat/fat_tree_steps.h"

#include "catalogue/folder_entry.h"

namespace restavo {

TreeItem FatInsertAsRoot(CFolderEntry* folder, const char* text, bool deleted, CTreeControl* tree) {
  const int image = deleted ? kImageDeletedFolder : kImageFolder;
  const TreeItem item = tree->InsertItem(kTreeRoot, kTreeLast, text, image, image, static_cast<intptr_t>(folder->m_id));
  if (item == 0) return 0;
  // Zero means failure, whether the tree refused the item or the folder could not record it.
  return folder->AddTreeItem(item) ? item : 0;
}

TreeItem FatInsertUnderParent(CFolderEntry* folder, const char* text, bool deleted, CFolderEntry* parent,
                              CTreeControl* tree, TreeItem currentItem, CMessageTarget* mainFrame) {
  if (parent == nullptr) return 0;
  const int image = deleted ? kImageDeletedFolder : kImageFolder;
  TreeItem last = 0;
  // A folder shown in several places gets one child per parent item; the last one inserted is
  // returned.
  for (TreeItem parentItem : parent->TreeItems()) {
    if (parentItem == 0) continue;
    const TreeItem item =
        tree->InsertItem(parentItem, kTreeSort, text, image, image, static_cast<intptr_t>(folder->m_id));
    if (item == 0) return 0;
    if (parentItem == currentItem && mainFrame != nullptr)
      mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(item));
    if (!folder->AddTreeItem(item)) return 0;
    last = item;
  }
  return last;
}

void FatMarkDeletedUpward(CFolderEntry* folder, CTreeControl* tree, CMessageTarget* mainFrame, TreeItem currentItem) {
  for (TreeItem start : folder->TreeItems()) {
    if (start == 0) continue;
    TreeItem walking = start;
    // Only plain folder images change, so deleted-folder images stay; the walk ends at the root or
    // at an item with no parent.
    while (walking != kTreeRoot) {
      int image = 0;
      if (tree->GetItem(walking, nullptr, 0, &image, nullptr, nullptr) && image == kImageFolder)
        tree->SetItemImage(walking, kImageFolderWithDeleted, kImageFolderWithDeleted);
      const TreeItem parent = tree->GetParent(walking);
      if (parent == currentItem && mainFrame != nullptr)
        mainFrame->Send(UM_CHILD_IMAGE_CHANGED, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(walking));
      if (parent == 0) break;
      walking = parent;
    }
  }
}

}  // namespace restavo
