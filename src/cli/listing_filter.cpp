#include "cli/listing_filter.h"

namespace restavo {
namespace cli {

CListingSelection::CListingSelection(const std::vector<FolderItemPath>& items, const ListingFilter& filter)
    : m_items(items), m_filter(filter) {
  const bool filtered = filter.deletedOnly || filter.minRecoverable >= 0;
  m_keep.assign(items.size(), !filtered);
  if (!filtered) return;
  // A folder line is kept when the folder holds a kept file (or, with only
  // --deleted-only, is deleted itself), or lies on the way to a kept line.
  for (size_t i = items.size(); i-- > 0;) {
    const CFolderEntry* folder = items[i].folder;
    if (folder != nullptr && !m_keep[i]) {
      if (filter.minRecoverable < 0 && folder->m_deleted) {
        m_keep[i] = true;
      } else {
        for (const CFileEntry& file : folder->m_files) {
          if (ShowsFile(file)) {
            m_keep[i] = true;
            break;
          }
        }
      }
    }
    if (m_keep[i] && items[i].parent != kNoParent) m_keep[items[i].parent] = true;
  }
}

bool CListingSelection::ShowsFolder(size_t index) const {
  if (!m_keep[index]) return false;
  return m_filter.onlyFolder == kNoParent || index == m_filter.onlyFolder ||
         m_items[index].parent == m_filter.onlyFolder;
}

bool CListingSelection::ShowsFilesOf(size_t index) const {
  return m_items[index].folder != nullptr && (m_filter.onlyFolder == kNoParent || index == m_filter.onlyFolder);
}

bool CListingSelection::ShowsFile(const CFileEntry& file) const {
  if (m_filter.deletedOnly && !file.m_deleted) return false;
  if (m_filter.minRecoverable >= 0)
    return file.m_deleted && file.m_recoverable != kRecoverableUnknown &&
           file.m_recoverable >= m_filter.minRecoverable;
  return true;
}

}  // namespace cli
}  // namespace restavo
