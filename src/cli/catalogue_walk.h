// Walking a catalogue the way `list` prints it: folder tree items in tree
// pre-order, each with its path (the item texts from the top-level item down,
// joined with "/"), and finding folders and files by that path or by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "platform/memory/in_memory_tree.h"

namespace restavo {
namespace cli {

struct FolderItemPath {
  TreeItem item;
  uint32_t id;               // the item's data
  CFolderEntry* folder;      // null when the map has no folder for the item
  const std::string* text;   // the item's text (catalogue code page), owned by the tree
  size_t parent;             // index of the parent item's entry, or kNoParent
};

constexpr size_t kNoParent = static_cast<size_t>(-1);

// Every item of the tree in pre-order (no recursion: trees may be very deep).
// The entries point into the tree: valid while it is not changed.
std::vector<FolderItemPath> CollectFolderItems(CInMemoryTree& tree, CFolderMap& folders);

// The items' paths, built one after the other in pre-order. Paths are not
// stored, so a very deep tree costs memory for one path, not for all of them.
class CItemPaths {
 public:
  explicit CItemPaths(const std::vector<FolderItemPath>& items);
  // The path of items[index]; call with increasing indexes (skipping is fine).
  const std::string& PathOf(size_t index);

 private:
  const std::vector<FolderItemPath>& m_items;
  std::vector<size_t> m_lengths;  // path length per visited entry
  size_t m_next;
  std::string m_path;
};

// The first folder item whose path is `path` (catalogue text), or null.
const FolderItemPath* FindFolderItem(const std::vector<FolderItemPath>& items, const std::string& path);

struct FileMatch {
  CFolderEntry* folder = nullptr;
  const CFileEntry* file = nullptr;
  const FolderItemPath* item = nullptr;  // the tree item it was found under (by path only)
};

// The first file whose path ("<folder path>/<name>") is `path`.
FileMatch FindFileByPath(const std::vector<FolderItemPath>& items, const std::string& path);
// The file with identifier `id`, searching folders in identifier order.
FileMatch FindFileById(CFolderMap& folders, uint32_t id);

}  // namespace cli
}  // namespace restavo
