/*
 * Owns folder records by identifier behind one lock. Enter and Remove never delete a displaced
 * record; they move it to a retired list, so pointers from Find stay usable. Clear alone frees
 * records, both the mapped and the retired ones.
 */
#include "catalogue/folder_map.h"

#include <algorithm>
#include <functional>

#include "catalogue/folder_entry.h"

namespace restavo {

CFolderMap::CFolderMap() = default;

CFolderMap::~CFolderMap() { Clear(); }

void CFolderMap::RetireLocked(CFolderEntry* folder) {
  if (folder == nullptr) return;
  // The same record may be entered under two identifiers; retire it once.
  if (std::find(m_retired.begin(), m_retired.end(), folder) == m_retired.end()) m_retired.push_back(folder);
}

void CFolderMap::Enter(uint32_t id, CFolderEntry* folder) {
  CSectionLock hold(m_lock);
  auto found = m_folders.find(id);
  if (found == m_folders.end()) {
    m_folders.emplace(id, folder);
    return;
  }
  // Entering the same record again under its own identifier retires nothing; a different record
  // displaces the old one.
  if (found->second != folder) RetireLocked(found->second);
  found->second = folder;
}

CFolderEntry* CFolderMap::Find(uint32_t id) const {
  CSectionLock hold(m_lock);
  auto found = m_folders.find(id);
  return found == m_folders.end() ? nullptr : found->second;
}

void CFolderMap::Remove(uint32_t id) {
  CSectionLock hold(m_lock);
  auto found = m_folders.find(id);
  if (found == m_folders.end()) return;
  RetireLocked(found->second);
  m_folders.erase(found);
}

void CFolderMap::Clear() {
  std::vector<CFolderEntry*> doomed;
  {
    CSectionLock hold(m_lock);
    // Records are collected under the lock, but they are deleted only after it is released.
    for (const auto& entry : m_folders) doomed.push_back(entry.second);
    doomed.insert(doomed.end(), m_retired.begin(), m_retired.end());
    m_folders.clear();
    m_retired.clear();
  }
  // A record entered under several identifiers is deleted once.
  std::sort(doomed.begin(), doomed.end(), std::less<CFolderEntry*>());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  for (CFolderEntry* folder : doomed) delete folder;
}

size_t CFolderMap::Size() const {
  CSectionLock hold(m_lock);
  return m_folders.size();
}

std::vector<std::pair<uint32_t, CFolderEntry*>> CFolderMap::Entries() const {
  CSectionLock hold(m_lock);
  return std::vector<std::pair<uint32_t, CFolderEntry*>>(m_folders.begin(), m_folders.end());
}

}  // namespace restavo
