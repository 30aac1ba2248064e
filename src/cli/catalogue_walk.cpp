/*
 * Flattens the folder tree into a vector in pre-order, each entry keeping its parent's index. It
 * rebuilds paths on demand from that vector. CItemPaths keeps only the path built last plus the
 * path length of each visited entry, so the path lookups walk forward once. FindFileById does not
 * use the tree and searches the folder map directly.
 */
#include "cli/catalogue_walk.h"

namespace restavo {
namespace cli {

// Iterative pre-order: go down to a first child, remembering the parent's index; otherwise climb
// the remembered ancestors until one has a next sibling. With top-level A (child B) and C, the
// result is A, B, C, and B's parent is 0.
std::vector<FolderItemPath> CollectFolderItems(CInMemoryTree& tree, CFolderMap& folders) {
  std::vector<FolderItemPath> items;
  std::vector<size_t> ancestors;  // entries of the items above the walk
  TreeItem item = tree.GetChild(kTreeRoot);
  while (item != 0) {
    FolderItemPath entry;
    entry.item = item;
    intptr_t data = 0;
    tree.ItemData(item, &data);
    // The item's data is truncated to 32 bits and used as the folder-map key.
    entry.id = static_cast<uint32_t>(data);
    entry.folder = folders.Find(entry.id);
    entry.parent = ancestors.empty() ? kNoParent : ancestors.back();
    entry.text = tree.ItemText(item);
    items.push_back(entry);

    const TreeItem child = tree.GetChild(item);
    if (child != 0) {
      ancestors.push_back(items.size() - 1);
      item = child;
      continue;
    }
    // Up until an item has a next sibling.
    for (;;) {
      const TreeItem next = tree.GetNextSibling(item);
      if (next != 0) {
        item = next;
        break;
      }
      if (ancestors.empty()) {
        item = 0;
        break;
      }
      // Climbing back to the parent's item makes the next pass try the parent's sibling.
      item = items[ancestors.back()].item;
      ancestors.pop_back();
    }
  }
  return items;
}

CItemPaths::CItemPaths(const std::vector<FolderItemPath>& items)
    : m_items(items), m_lengths(items.size(), 0), m_next(0) {}

// Example: "A" is stored with length 1. For its child "B", the path is cut to 1 character and "/B"
// is added, giving "A/B". An index already passed returns the path built last, not its own.
const std::string& CItemPaths::PathOf(size_t index) {
  // Every entry up to `index` is visited: a skipped one may be an ancestor.
  for (; m_next <= index; ++m_next) {
    const FolderItemPath& entry = m_items[m_next];
    if (entry.parent == kNoParent) {
      m_path = *entry.text;
    } else {
      // In pre-order the parent's path is a prefix of the path built last.
      m_path.resize(m_lengths[entry.parent]);
      m_path += '/';
      m_path += *entry.text;
    }
    m_lengths[m_next] = m_path.size();
  }
  return m_path;
}

const FolderItemPath* FindFolderItem(const std::vector<FolderItemPath>& items, const std::string& path) {
  CItemPaths paths(items);
  for (size_t i = 0; i < items.size(); ++i)
    if (paths.PathOf(i) == path) return &items[i];
  return nullptr;
}

FileMatch FindFileByPath(const std::vector<FolderItemPath>& items, const std::string& path) {
  FileMatch match;
  // A path with no '/' finds nothing, so a file is always named under a folder path: "Root/a.txt"
  // looks for "a.txt" in folder "Root".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return match;
  const std::string folderPath = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  CItemPaths paths(items);
  for (size_t i = 0; i < items.size(); ++i) {
    const FolderItemPath& entry = items[i];
    // Items without a folder entry are skipped before PathOf. The next call catches up, because it
    // builds every entry up to its index.
    if (entry.folder == nullptr || paths.PathOf(i) != folderPath) continue;
    for (const CFileEntry& file : entry.folder->m_files) {
      if (file.m_name == name) {
        match.folder = entry.folder;
        match.file = &file;
        match.item = &entry;
        return match;
      }
    }
  }
  return match;
}

// Returns the first match in the map's iteration order; the item field stays null here.
FileMatch FindFileById(CFolderMap& folders, uint32_t id) {
  FileMatch match;
  for (const auto& entry : folders.Entries()) {
    if (entry.second == nullptr) continue;
    for (const CFileEntry& file : entry.second->m_files) {
      if (file.m_id == id) {
        match.folder = entry.second;
        match.file = &file;
        return match;
      }
    }
  }
  return match;
}

}  // namespace cli
}  // namespace restavo
