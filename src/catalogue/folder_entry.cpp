/*
 * Keeps a folder's files and the tree items that show it. Files are appended by value together
 * with their times. Tree items sit in one slot until a second one arrives; they then move into an
 * owned vector that stays for the rest of the record's life. Every query checks m_singleItem to
 * choose between the two forms.
 */
#include "catalogue/folder_entry.h"

#include <algorithm>
#include <new>

namespace restavo {

CFolderEntry::CFolderEntry(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh)
    : CCatalogItem(id, referenceLow, referenceHigh),
      m_singleItem(true),
      m_treeItem(0),
      m_treeItemArray(nullptr) {}

CFolderEntry::~CFolderEntry() { delete m_treeItemArray; }

bool CFolderEntry::AddFile(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh,
                           const char* name, uint32_t sizeLow, uint32_t sizeHigh,
                           uint32_t creationLow, uint32_t creationHigh, uint32_t modificationLow,
                           uint32_t modificationHigh, bool deleted) {
  if (name == nullptr) return false;
  CFileEntry file(id, referenceLow, referenceHigh, name, sizeLow, sizeHigh);
  file.SetCreationTime(creationLow, creationHigh);
  file.SetModificationTime(modificationLow, modificationHigh);
  file.m_deleted = deleted;
  m_files.push_back(std::move(file));
  return true;
}

bool CFolderEntry::AddTreeItem(TreeItem item) {
  if (m_singleItem) {
    // 0 means no item, so an empty slot simply takes the new one.
    if (m_treeItem == 0) {
      m_treeItem = item;
      return true;
    }
    auto* items = new (std::nothrow) std::vector<TreeItem>();
    // If the allocation fails, the record stays in single mode with its one item unchanged and
    // reports false.
    if (items == nullptr) return false;
    items->push_back(m_treeItem);
    items->push_back(item);
    m_treeItemArray = items;
    m_treeItem = 0;
    m_singleItem = false;
    return true;
  }
  m_treeItemArray->push_back(item);
  return true;
}

void CFolderEntry::RemoveTreeItem(TreeItem item) {
  if (m_singleItem) {
    if (m_treeItem == item) m_treeItem = 0;
    return;
  }
  // Only the first equal handle is erased, and the array never shrinks back to single mode.
  auto found = std::find(m_treeItemArray->begin(), m_treeItemArray->end(), item);
  if (found != m_treeItemArray->end()) m_treeItemArray->erase(found);
}

bool CFolderEntry::HasTreeItem(TreeItem item) const {
  if (m_singleItem) return m_treeItem == item;
  return std::find(m_treeItemArray->begin(), m_treeItemArray->end(), item) != m_treeItemArray->end();
}

bool CFolderEntry::HasNoTreeItems() const {
  return m_singleItem ? m_treeItem == 0 : m_treeItemArray->empty();
}

std::vector<TreeItem> CFolderEntry::TreeItems() const {
  if (m_singleItem) return m_treeItem != 0 ? std::vector<TreeItem>{m_treeItem} : std::vector<TreeItem>{};
  return *m_treeItemArray;
}

void CFolderEntry::SetDeletedOnlyFilter(bool on) {
  for (CFileEntry& file : m_files) {
    // With the filter on, only live files are hidden and deleted files keep their flag as it was;
    // with it off, every file is shown.
    if (!on)
      file.m_hidden = false;
    else if (!file.m_deleted)
      file.m_hidden = true;
  }
}

}  // namespace restavo
