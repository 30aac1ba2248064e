// Moving a folder's subtree under another folder, and deleting subtrees.
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "catalogue/tree_population.h"
#include "platform/message_target.h"
#include "platform/unseen_sends.h"

namespace restavo {

namespace {

// Copies one item (its images and data, with `text`) under `newParent` and
// records the copy in `folder`. The new item, or 0.
TreeItem CopyItem(CFolderEntry* folder, TreeItem oldItem, const char* text, TreeItem newParent,
                  CTreeControl* tree, TreeItem currentItem, CMessageTarget* mainFrame) {
  int image = 0, selectedImage = 0;
  intptr_t data = 0;
  if (!tree->GetItem(oldItem, nullptr, 0, &image, &selectedImage, &data)) return 0;
  const TreeItem item = tree->InsertItem(newParent, kTreeSort, text, image, selectedImage, data);
  if (item == 0) return 0;
  if (newParent == currentItem && mainFrame != nullptr)
    mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(item));
  folder->AddTreeItem(item);
  return item;
}

}  // namespace

bool IsWithinSubtree(CTreeControl* tree, TreeItem item, TreeItem ancestor) {
  for (TreeItem walking = item; walking != 0 && walking != kTreeRoot; walking = tree->GetParent(walking))
    if (walking == ancestor) return true;
  return false;
}

bool CFolderEntry::CopySubtree(TreeItem oldItem, const char* text, TreeItem newParent, CTreeControl* tree,
                               CFolderMap* folderMap, TreeItem currentItem, CMessageTarget* mainFrame) {
  // A copy into its own subtree would chase its own new items for ever.
  if (IsWithinSubtree(tree, newParent, oldItem)) return false;
  const TreeItem newItem = CopyItem(this, oldItem, text, newParent, tree, currentItem, mainFrame);
  if (newItem == 0) return false;

  // Depth first, each child's subtree before its next sibling, as a recursion would.
  struct Frame {
    TreeItem newItem;
    TreeItem nextChild;
  };
  std::vector<Frame> stack{{newItem, tree->GetChild(oldItem)}};
  char childText[kItemTextSize];
  while (!stack.empty()) {
    const TreeItem child = stack.back().nextChild;
    if (child == 0) {
      stack.pop_back();
      continue;
    }
    stack.back().nextChild = tree->GetNextSibling(child);
    intptr_t data = 0;
    if (!tree->GetItem(child, childText, sizeof childText, nullptr, nullptr, &data)) continue;
    CFolderEntry* folder = folderMap != nullptr ? folderMap->Find(static_cast<uint32_t>(data)) : nullptr;
    if (folder == nullptr) continue;  // not in the map: not copied
    const TreeItem copy = CopyItem(folder, child, childText, stack.back().newItem, tree, currentItem, mainFrame);
    if (copy != 0) stack.push_back({copy, tree->GetChild(child)});
  }
  return true;
}

bool CFolderEntry::MoveUnderParent(const char* text, bool deleted, CFolderEntry* parent, CTreeControl* tree,
                                   CFolderMap* folderMap, CMessageTarget* mainFrame, TreeItem currentItem) {
  if (parent == nullptr || !m_singleItem || m_treeItem == 0) return false;
  const TreeItem oldItem = m_treeItem;
  const std::vector<TreeItem> parentItems = parent->TreeItems();
  // Parent references that loop (a folder named as the parent of its own
  // ancestor) would move a subtree into itself: leave the folder where it is.
  for (TreeItem parentItem : parentItems)
    if (parentItem != 0 && IsWithinSubtree(tree, parentItem, oldItem)) return false;

  // Deleted files and deleted subfolders collected while this was a
  // placeholder count as much as a marked subfolder does.
  const int image = deleted ? kImageDeletedFolder
                    : (HoldsDeletedFile() || ChildShowsDeletedEntries(tree, oldItem)) ? kImageFolderWithDeleted
                                                                                       : kImageFolder;
  int shownImage = -1;
  const bool changed = !tree->GetItem(oldItem, nullptr, 0, &shownImage, nullptr, nullptr) || shownImage != image;
  tree->SetItemImage(oldItem, image, image);
  if (image == kImageFolderWithDeleted && (changed || !SkipUnseenSends()) && mainFrame != nullptr &&
      currentItem != 0 && parent->HasTreeItem(currentItem))
    mainFrame->Send(UM_CHILD_IMAGE_CHANGED, static_cast<WPARAM>(currentItem), static_cast<LPARAM>(oldItem));
  m_treeItem = 0;
  for (TreeItem parentItem : parentItems)
    if (parentItem != 0) CopySubtree(oldItem, text, parentItem, tree, folderMap, currentItem, mainFrame);
  DeleteSubtree(oldItem, tree, folderMap);
  // The new ancestors learn that deleted entries now lie below them.
  if (image != kImageFolder) parent->MarkDeletedUpward(tree, mainFrame, currentItem);
  return true;
}

void DeleteSubtree(TreeItem item, CTreeControl* tree, CFolderMap* folderMap) {
  if (item == 0 || item == kTreeRoot) return;
  struct Frame {
    TreeItem item;
    TreeItem nextChild;
  };
  // Children first, each taken with its next sibling noted before it goes.
  std::vector<Frame> stack{{item, tree->GetChild(item)}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.nextChild != 0) {
      const TreeItem child = top.nextChild;
      top.nextChild = tree->GetNextSibling(child);
      stack.push_back({child, tree->GetChild(child)});
      continue;
    }
    const TreeItem done = top.item;
    stack.pop_back();
    intptr_t data = 0;
    if (folderMap != nullptr && tree->GetItem(done, nullptr, 0, nullptr, nullptr, &data)) {
      CFolderEntry* folder = folderMap->Find(static_cast<uint32_t>(data));
      if (folder != nullptr) folder->RemoveTreeItem(done);
    }
    tree->DeleteItem(done);
  }
}

}  // namespace restavo
