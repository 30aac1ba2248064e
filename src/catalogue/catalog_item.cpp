/*
 * Builds catalogue records: the 64-bit reference is joined from two 32-bit halves, and both times
 * stay zero until they are set.
 */
#include "catalogue/catalog_item.h"

namespace restavo {

// Example: high 1 and low 5 give reference 0x100000005.
CCatalogItem::CCatalogItem(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh)
    : m_id(id),
      m_deleted(false),
      m_reference((static_cast<uint64_t>(referenceHigh) << 32) | referenceLow),
      m_creationTime{0, 0},
      m_modificationTime{0, 0} {}

void CCatalogItem::SetCreationTime(uint32_t low, uint32_t high) {
  m_creationTime.dwLowDateTime = low;
  m_creationTime.dwHighDateTime = high;
}

void CCatalogItem::SetModificationTime(uint32_t low, uint32_t high) {
  m_modificationTime.dwLowDateTime = low;
  m_modificationTime.dwHighDateTime = high;
}

}  // namespace restavo
