// One file of a folder, held by value in the folder's record.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalog_item.h"

namespace restavo {

class CDiskVolume;
struct CRecoverJob;

// m_recoverable of a file whose share cannot be told: a live file, or a
// deleted one whose extent cannot be read.
constexpr int8_t kRecoverableUnknown = -1;

class CFileEntry : public CCatalogItem {
 public:
  // A null name gives an empty string.
  CFileEntry(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh, const char* name,
             uint32_t sizeLow, uint32_t sizeHigh);

  // Writes this file into `folderPath` (which ends in a backslash) through
  // the volume's engine, asking about a damaged name and before overwriting,
  // and gives it the catalogued times. False only when the name is empty or
  // the engine failed (the job's m_lastFailure says why); skipped and stopped
  // files count as done. *cancel is set when the job's stop flag was seen;
  // "skip all" for a damaged name is kept in the job for the rest of the run.
  bool RecoverFile(const char* folderPath, CDiskVolume* volume, bool recoverStreams, bool* cancel,
                   CRecoverJob* job) const;

  std::string m_name;  // as displayed and as written; "?" marks a lost character
  uint64_t m_size;
  bool m_hidden;  // hidden by the show-deleted-only filter
  // Deleted files: the share (0..100) of the file's clusters that the volume
  // still shows free, as the scan found it; kRecoverableUnknown otherwise.
  int8_t m_recoverable;
};

}  // namespace restavo
