// The catalogue's records: what a scan found of one folder or file.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

namespace restavo {

class CCatalogItem {
 public:
  CCatalogItem(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh);
  virtual ~CCatalogItem() = default;
  CCatalogItem(const CCatalogItem&) = default;
  CCatalogItem& operator=(const CCatalogItem&) = default;

  void SetCreationTime(uint32_t low, uint32_t high);
  void SetModificationTime(uint32_t low, uint32_t high);

  uint32_t m_id;
  bool m_deleted;
  uint64_t m_reference;  // FAT: first cluster; NTFS: the record's byte offset in the MFT data
  FILETIME m_creationTime;
  FILETIME m_modificationTime;
};

}  // namespace restavo
