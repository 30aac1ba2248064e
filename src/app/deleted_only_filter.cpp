// The show-deleted-only filter: switched on, branches of the folder tree that
// hold no deleted entry leave the tree (kept in the hidden-branch store) and
// the folders leading to deleted entries hide their existing files; switched
// off, everything comes back.
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "app/main_frame.h"
#include "catalogue/folder_entry.h"
#include "catalogue/tree_population.h"

#include <vector>

namespace restavo {

void CMainFrame::OnShowDeletedOnly() {
  // The scan and a recovery's worker hold tree items that the filter deletes.
  if (IsScanning() || IsRecovering()) return;
  ToggleDeletedOnly();
}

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

// Both walks visit the siblings from `first`, taking each next sibling before
// the item is handled, and go down only into folders with image 4; an explicit
// stack keeps a hostile volume's deep folder chain off the call stack. A
// folder's own filter is switched after its children were walked.
namespace {

struct FolderWalk {
  HTREEITEM next;    // the next sibling to visit at this level
  HTREEITEM parent;  // the image-4 folder whose children these are (null at the top)
  LPARAM parentData;
};

template <typename OnItem, typename OnFolderDone>
void WalkFoldersWithDeleted(CTreeCtrl& tree, HTREEITEM first, OnItem onItem, OnFolderDone onFolderDone) {
  std::vector<FolderWalk> stack = {{first, nullptr, 0}};
  while (!stack.empty()) {
    FolderWalk& level = stack.back();
    HTREEITEM item = level.next;
    if (item == nullptr) {
      if (level.parent != nullptr) onFolderDone(level.parentData);
      stack.pop_back();
      continue;
    }
    level.next = tree.GetNextSiblingItem(item);
    int image = 0;
    LPARAM data = 0;
    if (!tree.GetItem(item, nullptr, &image, &data)) continue;
    if (image == kImageFolderWithDeleted) {
      stack.push_back({tree.GetChildItem(item), item, data});
    } else {
      onItem(item, image);
    }
  }
}

}  // namespace

void CMainFrame::HideBranchesWithoutDeleted(HTREEITEM first) {
  WalkFoldersWithDeleted(
      m_pTreeView->GetTreeCtrl(), first,
      [this](HTREEITEM item, int image) {
        if (image == kImageFile || image == kImageFolder) {
          DetachSubtree(reinterpret_cast<TreeItem>(item), &m_treeControl, &m_hiddenBranches);
        }
      },
      [this](LPARAM data) {
        if (CFolderEntry* folder = m_folderMap.Find(static_cast<uint32_t>(data))) folder->SetDeletedOnlyFilter(true);
      });
}

void CMainFrame::ShowHiddenBranches(HTREEITEM first) {
  WalkFoldersWithDeleted(
      m_pTreeView->GetTreeCtrl(), first, [](HTREEITEM, int) {},
      [this](LPARAM data) {
        if (CFolderEntry* folder = m_folderMap.Find(static_cast<uint32_t>(data))) folder->SetDeletedOnlyFilter(false);
      });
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
