// The walk of a name search over the catalogue as the window shows it: the
// folders in tree order (each before the folders below it, siblings in the
// tree's order), and for each folder the rows its file list shows: its
// subfolders (the items below it in the tree) and its files, less those the
// deleted-only filter hides. The filter's detached branches are not in the
// tree, so they are not walked either.
//
// The walk names the folder that holds the next match; which of its rows
// comes first is the list's business (it knows its sort order). The tree's
// top-level items are no rows of any list: their own names are not searched.
#pragma once

#include "platform/tree_control.h"

namespace restavo {

class CCriticalSection;
class CFolderMap;
class CNameMatcher;

struct CCatalogueView {
  CTreeControl* tree;
  CFolderMap* folders;
  CCriticalSection* catalogueLock;  // held while a folder's files are read
};

// The item after `item` in tree order (its first child, else its next
// sibling, else the next sibling of its nearest ancestor that has one); 0 at
// the end. `item` 0 gives the first top-level item.
TreeItem NextInTreeOrder(CTreeControl* tree, TreeItem item);

// True when a row of `folder`'s list answers `matcher`.
bool FolderHoldsMatch(const CCatalogueView& view, const CNameMatcher& matcher, TreeItem folder);

// The first folder in tree order after `after` (from the first top-level
// folder when `after` is 0) that holds a match; 0 when there is none up to
// the end of the tree, or up to `last` (included) when that is not 0.
TreeItem FindNextFolderWithMatch(const CCatalogueView& view, const CNameMatcher& matcher, TreeItem after,
                                 TreeItem last = 0);

}  // namespace restavo
