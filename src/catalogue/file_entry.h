// One file of a folder, held by value in the folder's record.
#pragma once

#include <string>

#include "catalogue/catalog_item.h"

namespace restavo {

class CFileEntry : public CCatalogItem {
 public:
  // A null name gives an empty string.
  CFileEntry(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh, const char* name,
             uint32_t sizeLow, uint32_t sizeHigh);

  std::string m_name;  // as displayed and as written; "?" marks a lost character
  uint64_t m_size;
  bool m_hidden;  // hidden by the show-deleted-only filter
};

}  // namespace restavo
