// The tree-population steps the FAT scan takes: a top-level item for the
// root, sorted child items under every item of the parent folder, and the
// "holds deleted entries" image up the ancestors.
#pragma once

#include "platform/message_target.h"
#include "platform/tree_control.h"

namespace restavo {

class CFolderEntry;

TreeItem FatInsertAsRoot(CFolderEntry* folder, const char* text, bool deleted, CTreeControl* tree);
TreeItem FatInsertUnderParent(CFolderEntry* folder, const char* text, bool deleted, CFolderEntry* parent,
                              CTreeControl* tree, TreeItem currentItem, CMessageTarget* mainFrame);
void FatMarkDeletedUpward(CFolderEntry* folder, CTreeControl* tree, CMessageTarget* mainFrame, TreeItem currentItem);

}  // namespace restavo
