/*
 * Builds a file record: a null name becomes empty, the size joins its two 32-bit halves, and the
 * file starts visible with unknown recoverability.
 */
#include "catalogue/file_entry.h"

namespace restavo {

CFileEntry::CFileEntry(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh, const char* name,
                       uint32_t sizeLow, uint32_t sizeHigh)
    : CCatalogItem(id, referenceLow, referenceHigh),
      m_name(name != nullptr ? name : ""),
      m_size((static_cast<uint64_t>(sizeHigh) << 32) | sizeLow),
      m_hidden(false),
      m_recoverable(kRecoverableUnknown) {}

}  // namespace restavo
