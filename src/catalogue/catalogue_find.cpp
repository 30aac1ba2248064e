/*
 * Searches the tree for the next folder whose list holds a name match. NextInTreeOrder steps
 * through the tree depth-first. FolderHoldsMatch checks a folder's child items, then its visible
 * files. FindNextFolderWithMatch drives the walk between these.
 */
#include "catalogue/catalogue_find.h"

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "catalogue/name_match.h"
#include "catalogue/tree_population.h"
#include "platform/critical_section.h"

namespace restavo {

TreeItem NextInTreeOrder(CTreeControl* tree, TreeItem item) {
  if (item == 0) return tree->GetChild(kTreeRoot);
  if (TreeItem child = tree->GetChild(item)) return child;
  // The climb starts at the item itself: without a child, its own next sibling comes first, then
  // each ancestor's in turn, and reaching the top ends the walk.
  for (TreeItem at = item; at != 0; at = tree->GetParent(at)) {
    if (TreeItem sibling = tree->GetNextSibling(at)) return sibling;
  }
  return 0;
}

bool FolderHoldsMatch(const CCatalogueView& view, const CNameMatcher& matcher, TreeItem folder) {
  char text[kItemTextSize];
  for (TreeItem child = view.tree->GetChild(folder); child != 0; child = view.tree->GetNextSibling(child)) {
    if (view.tree->GetItem(child, text, sizeof(text), nullptr, nullptr, nullptr) && matcher.Matches(text)) return true;
  }
  intptr_t id = 0;
  if (!view.tree->GetItem(folder, nullptr, 0, nullptr, nullptr, &id)) return false;
  // The lock is taken only to read the file records, after the tree items, because a scan may
  // still be appending files.
  CSectionLock lock(*view.catalogueLock);
  CFolderEntry* entry = view.folders->Find(static_cast<uint32_t>(id));
  if (entry == nullptr) return false;
  for (const CFileEntry& file : entry->m_files) {
    if (!file.m_hidden && matcher.Matches(file.m_name)) return true;
  }
  return false;
}

TreeItem FindNextFolderWithMatch(const CCatalogueView& view, const CNameMatcher& matcher, TreeItem after,
                                 TreeItem last) {
  if (matcher.IsEmpty()) return 0;
  for (TreeItem folder = NextInTreeOrder(view.tree, after); folder != 0;
       folder = NextInTreeOrder(view.tree, folder)) {
    if (FolderHoldsMatch(view, matcher, folder)) return folder;
    if (folder == last) break;
  }
  return 0;
}

}  // namespace restavo
