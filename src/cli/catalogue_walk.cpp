#include "cli/catalogue_walk.h"

namespace restavo {
namespace cli {

std::vector<FolderItemPath> CollectFolderItems(CInMemoryTree& tree, CFolderMap& folders) {
  std::vector<FolderItemPath> items;
  std::vector<size_t> ancestors;  // entries of the items above the walk
  TreeItem item = tree.GetChild(kTreeRoot);
  while (item != 0) {
    FolderItemPath entry;
    entry.item = item;
    intptr_t data = 0;
    tree.ItemData(item, &data);
    entry.id = static_cast<uint32_t>(data);
    entry.folder = folders.Find(entry.id);
    entry.parent = ancestors.empty() ? kNoParent : ancestors.back();
    const std::string* text = tree.ItemText(item);
    entry.path = entry.parent == kNoParent ? *text : items[entry.parent].path + "/" + *text;
    items.push_back(std::move(entry));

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
      item = items[ancestors.back()].item;
      ancestors.pop_back();
    }
  }
  return items;
}

const FolderItemPath* FindFolderItem(const std::vector<FolderItemPath>& items, const std::string& path) {
  for (const FolderItemPath& entry : items)
    if (entry.path == path) return &entry;
  return nullptr;
}

FileMatch FindFileByPath(const std::vector<FolderItemPath>& items, const std::string& path) {
  FileMatch match;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return match;
  const std::string folderPath = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  for (const FolderItemPath& entry : items) {
    if (entry.folder == nullptr || entry.path != folderPath) continue;
    for (const CFileEntry& file : entry.folder->m_files) {
      if (file.m_name == name) {
        match.folder = entry.folder;
        match.file = &file;
        return match;
      }
    }
  }
  return match;
}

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
