// Tree population: the operations that create, re-label, move, delete or
// detach the tree items showing folders, keeping each folder's record of its
// items in step with the control. The per-folder operations are members of
// CFolderEntry; the two below work on items whatever folder they show.
//
// The walks over subtrees keep their own stacks instead of recursing, so a
// hostile volume with a folder chain thousands deep cannot exhaust the stack.
#pragma once

#include "catalogue/hidden_branch.h"
#include "platform/tree_control.h"

namespace restavo {

class CFolderMap;

// Room for an item's text when a subtree is read back (up to 1024 characters).
constexpr int kItemTextSize = 1025;

// Deletes `item` and its subtree, children first, forgetting each item in the
// folder it shows (looked up by its data; folders absent from the map are
// passed over). Folder records are never deleted here.
void DeleteSubtree(TreeItem item, CTreeControl* tree, CFolderMap* folderMap);

// Moves `item` and its subtree out of the tree into `store` as one branch.
// The folders keep the handles of the removed items.
void DetachSubtree(TreeItem item, CTreeControl* tree, CHiddenBranchStore* store);

// True when `item` is `ancestor` or lies below it.
bool IsWithinSubtree(CTreeControl* tree, TreeItem item, TreeItem ancestor);
// True when a child item of `item` shows a deleted folder or a folder holding
// deleted entries.
bool ChildShowsDeletedEntries(CTreeControl* tree, TreeItem item);

}  // namespace restavo
