// The catalogue's folders by identifier. The map owns the folder records.
//
// Thread safety: the scan worker enters folders while the user-interface
// thread looks them up (the file list, the filter), so every operation takes
// an internal lock. A record handed out by Find stays alive until Clear, even
// when its entry is overwritten or removed in the meantime: replaced records
// are retired, not deleted, because a reader may still hold them. Clear runs
// only when no scan is running and nobody reads the catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/critical_section.h"

namespace restavo {

class CFolderEntry;

class CFolderMap {
 public:
  CFolderMap();
  ~CFolderMap();
  CFolderMap(const CFolderMap&) = delete;
  CFolderMap& operator=(const CFolderMap&) = delete;

  // Takes ownership of `folder` and enters it under `id`, replacing any entry
  // already there (the replaced record is kept until Clear).
  void Enter(uint32_t id, CFolderEntry* folder);
  // The folder entered under `id`, or null.
  CFolderEntry* Find(uint32_t id) const;
  // Forgets the entry under `id` (the record is kept until Clear).
  void Remove(uint32_t id);
  // Deletes every record, retired ones included, and empties the map.
  void Clear();

  size_t Size() const;
  bool IsEmpty() const { return Size() == 0; }
  // The entries in identifier order, as they are at the moment of the call.
  std::vector<std::pair<uint32_t, CFolderEntry*>> Entries() const;

 private:
  void RetireLocked(CFolderEntry* folder);

  mutable CCriticalSection m_lock;
  std::map<uint32_t, CFolderEntry*> m_folders;
  std::vector<CFolderEntry*> m_retired;
};

}  // namespace restavo
