// What a timeline line needs of an NTFS record beyond the catalogue: the four
// $STANDARD_INFORMATION times, its DOS flags and owner, and the identifier of
// the attribute that holds the entry's content (the unnamed $DATA, or a
// folder's $I30 index root), as forensic tools name an entry
// "record-type-id".
#pragma once

#include <cstdint>

#include "ntfs/file_record.h"

namespace restavo {

class CNtfsVolume;

struct NtfsRecordFacts {
  bool directory = false;            // the record header says it holds a directory
  bool standardInformation = false;  // the times, flags and owner below were read
  uint64_t creation = 0;             // FILETIMEs
  uint64_t modification = 0;
  uint64_t change = 0;               // the record's last change
  uint64_t access = 0;
  uint32_t dosFlags = 0;             // 0x01 read-only, 0x02 hidden, ...
  uint32_t ownerId = 0;              // 0 when the record's $STANDARD_INFORMATION has none
  uint32_t contentType = 0;          // 0x80 or 0x90; 0 when not found in the base record
  uint16_t contentId = 0;
  uint64_t indexRootSize = 0;        // a folder's $I30 index root value length
};

class CNtfsRecordFactsReader {
 public:
  explicit CNtfsRecordFactsReader(CNtfsVolume* volume);

  // The facts of the record at `mftOffset` of the MFT's data. False when it
  // cannot be read.
  bool Read(uint64_t mftOffset, bool folder, NtfsRecordFacts* facts);
  // Bytes per record: record N lies at N times this in the MFT's data.
  uint32_t RecordBytes() const;

 private:
  CNtfsVolume* m_volume;
  CFileRecord m_record;  // reused: one allocation for the whole listing
};

}  // namespace restavo
