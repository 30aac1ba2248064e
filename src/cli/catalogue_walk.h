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
  uint32_t id;             // the item's data
  CFolderEntry* folder;    // null when the map has no folder for the item
  std::string path;        // catalogue text
  size_t parent;           // index of the parent item's entry, or kNoParent
};

constexpr size_t kNoParent = static_cast<size_t>(-1);

// Every item of the tree in pre-order (no recursion: trees may be very deep).
std::vector<FolderItemPath> CollectFolderItems(CInMemoryTree& tree, CFolderMap& folders);

// The first folder item whose path is `path` (catalogue text), or null.
const FolderItemPath* FindFolderItem(const std::vector<FolderItemPath>& items, const std::string& path);

struct FileMatch {
  CFolderEntry* folder = nullptr;
  const CFileEntry* file = nullptr;
};

// The first file whose path ("<folder path>/<name>") is `path`.
FileMatch FindFileByPath(const std::vector<FolderItemPath>& items, const std::string& path);
// The file with identifier `id`, searching folders in identifier order.
FileMatch FindFileById(CFolderMap& folders, uint32_t id);

}  // namespace cli
}  // namespace restavo
