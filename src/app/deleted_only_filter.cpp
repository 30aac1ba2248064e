// The show-deleted-only filter: switched on, branches of the folder tree that
// hold no deleted entry leave the tree (kept in the hidden-branch store) and
// the folders leading to deleted entries hide their existing files; switched
// off, everything comes back.
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "app/main_frame.h"
#include "catalogue/folder_entry.h"
#include "catalogue/tree_population.h"

namespace restavo {

void CMainFrame::OnShowDeletedOnly() { ToggleDeletedOnly(); }

void CMainFrame::ToggleDeletedOnly() {
  SetDeletedOnlyState(!m_deletedOnly);
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  m_pTreeView->SetRedraw(false);
  if (m_deletedOnly) {
    m_hiddenBranches.clear();
    HideBranchesWithoutDeleted(tree.GetRootItem());
  } else {
    ShowHiddenBranches(tree.GetRootItem());
    RestoreHiddenBranches();
    m_hiddenBranches.clear();
  }
  m_pTreeView->SetRedraw(true);

  m_pListView->Clear();
  TreeItem current = m_currentItem.load();
  if (current != 0 && current != kTreeRoot) m_pListView->ShowFolder(reinterpret_cast<HTREEITEM>(current), 0);
}

// Walks siblings from `first`, taking each next sibling before the item is handled.
void CMainFrame::HideBranchesWithoutDeleted(HTREEITEM first) {
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  for (HTREEITEM item = first; item != nullptr;) {
    HTREEITEM next = tree.GetNextSiblingItem(item);
    int image = 0;
    LPARAM data = 0;
    if (tree.GetItem(item, nullptr, &image, &data)) {
      if (image == kImageFile || image == kImageFolder) {
        DetachSubtree(reinterpret_cast<TreeItem>(item), &m_treeControl, &m_hiddenBranches);
      } else if (image == kImageFolderWithDeleted) {
        if (HTREEITEM child = tree.GetChildItem(item)) HideBranchesWithoutDeleted(child);
        if (CFolderEntry* folder = m_folderMap.Find(static_cast<uint32_t>(data))) folder->SetDeletedOnlyFilter(true);
      }
    }
    item = next;
  }
}

void CMainFrame::ShowHiddenBranches(HTREEITEM first) {
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  for (HTREEITEM item = first; item != nullptr;) {
    HTREEITEM next = tree.GetNextSiblingItem(item);
    int image = 0;
    LPARAM data = 0;
    if (tree.GetItem(item, nullptr, &image, &data) && image == kImageFolderWithDeleted) {
      if (HTREEITEM child = tree.GetChildItem(item)) ShowHiddenBranches(child);
      if (CFolderEntry* folder = m_folderMap.Find(static_cast<uint32_t>(data))) folder->SetDeletedOnlyFilter(false);
    }
    item = next;
  }
}

void CMainFrame::RestoreHiddenBranches() {
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  // Each branch's nodes are put back with an explicit stack: a branch can be
  // as deep as a hostile volume's folder chain.
  struct Pending {
    const CHiddenBranchNode* node;
    HTREEITEM parent;
  };
  for (const CHiddenBranchNode& branch : m_hiddenBranches) {
    if (branch.m_children.empty()) continue;
    const CHiddenBranchNode& top = branch.m_children.front();
    auto parent = reinterpret_cast<HTREEITEM>(branch.m_value1);
    int image = static_cast<int>(top.m_value2);
    HTREEITEM topItem = tree.InsertItem(top.m_text.c_str(), image, image, top.m_value1, parent, TVI_SORT);
    if (topItem == nullptr) continue;
    std::vector<Pending> pending;
    for (auto child = top.m_children.rbegin(); child != top.m_children.rend(); ++child) {
      pending.push_back({&*child, topItem});
    }
    while (!pending.empty()) {
      Pending next = pending.back();
      pending.pop_back();
      int childImage = static_cast<int>(next.node->m_value2);
      HTREEITEM item = tree.InsertItem(next.node->m_text.c_str(), childImage, childImage, next.node->m_value1,
                                       next.parent, TVI_LAST);
      if (item == nullptr) continue;
      for (auto child = next.node->m_children.rbegin(); child != next.node->m_children.rend(); ++child) {
        pending.push_back({&*child, item});
      }
    }
  }
}

}  // namespace restavo
