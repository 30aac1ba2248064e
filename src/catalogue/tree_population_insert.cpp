// Putting folders into the tree and keeping the "holds deleted entries"
// image of their ancestors up to date.
#include <algorithm>

#include "catalogue/folder_entry.h"
#include "catalogue/tree_population.h"
#include "platform/message_target.h"
#include "platform/unseen_sends.h"

namespace restavo {

namespace {

int FolderImage(bool deleted) { return deleted ? kImageDeletedFolder : kImageFolder; }

}  // namespace

bool CFolderEntry::HoldsDeletedFile() const {
  return std::any_of(m_files.begin(), m_files.end(), [](const CFileEntry& file) { return file.m_deleted; });
}

TreeItem CFolderEntry::InsertAsRoot(const char* text, bool deleted, CTreeControl* tree) {
  const int image = FolderImage(deleted);
  const TreeItem item = tree->InsertItem(kTreeRoot, kTreeLast, text, image, image, static_cast<intptr_t>(m_id));
  if (item == 0) return 0;
  return AddTreeItem(item) ? item : 0;
}

TreeItem CFolderEntry::InsertUnderParent(const char* text, bool deleted, CFolderEntry* parent, CTreeControl* tree,
                                         TreeItem currentItem, CMessageTarget* mainFrame) {
  if (parent == nullptr) return 0;
  const int image = FolderImage(deleted);
  TreeItem last = 0;
  // A copy: the parent's record must not change under the loop, even when a
  // hostile volume makes a folder its own parent.
  for (TreeItem parentItem : parent->TreeItems()) {
    if (parentItem == 0) continue;
    const TreeItem item = tree->InsertItem(parentItem, kTreeSort, text, image, image, static_cast<intptr_t>(m_id));
    if (item == 0) return 0;
    if (parentItem == currentItem && mainFrame != nullptr)
      mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(item));
    if (!AddTreeItem(item)) return 0;
    last = item;
  }
  return last;
}

void CFolderEntry::MarkDeletedUpward(CTreeControl* tree, CMessageTarget* mainFrame, TreeItem currentItem) {
  for (TreeItem start : TreeItems()) {
    if (start == 0) continue;
    for (TreeItem walking = start; walking != kTreeRoot;) {
      int image = -1;
      const bool changed = tree->GetItem(walking, nullptr, 0, &image, nullptr, nullptr) && image == kImageFolder;
      if (changed) tree->SetItemImage(walking, kImageFolderWithDeleted, kImageFolderWithDeleted);
      const TreeItem parent = tree->GetParent(walking);
      // A top-level item's parent is 0, which is no item: with no folder shown
      // (current item 0) there is nobody to tell. A row whose image stays as
      // it is needs no telling either.
      if (parent != 0 && parent == currentItem && mainFrame != nullptr && (changed || !SkipUnseenSends()))
        mainFrame->Send(UM_CHILD_IMAGE_CHANGED, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(walking));
      if (parent == 0) break;
      walking = parent;
    }
  }
}

bool ChildShowsDeletedEntries(CTreeControl* tree, TreeItem item) {
  for (TreeItem child = tree->GetChild(item); child != 0; child = tree->GetNextSibling(child)) {
    int image = -1;
    if (!tree->GetItem(child, nullptr, 0, &image, nullptr, nullptr)) continue;
    if (image == kImageFolderWithDeleted || image == kImageDeletedFolder) return true;
  }
  return false;
}

void CFolderEntry::RelabelAsRoot(const char* text, bool deleted, CTreeControl* tree, CMessageTarget* mainFrame,
                                 TreeItem currentItem) {
  if (!m_singleItem) return;
  if (m_treeItem == 0) {
    InsertAsRoot(text, deleted, tree);
    return;
  }
  tree->SetItemText(m_treeItem, text);
  if (deleted) return;
  tree->SetItemImage(m_treeItem, kImageFolder, kImageFolder);
  // A placeholder collected its entries while it showed the deleted image, so
  // its deleted files and deleted subfolders left no mark; count them here too.
  if (HoldsDeletedFile() || ChildShowsDeletedEntries(tree, m_treeItem)) MarkDeletedUpward(tree, mainFrame, currentItem);
}

}  // namespace restavo
