/*
 * Reads one MFT record, at a byte offset into the MFT's data, through the volume's MFT record
 * reader into a single reused CFileRecord, and walks its attributes once. From that walk it keeps
 * the first $STANDARD_INFORMATION value that reads to at least its short form. For a file it also
 * keeps the first unnamed $DATA; for a folder, the first index root named $I30. Every call resets
 * the facts first, so a false return leaves them at their defaults.
 */
#include "ntfs/ntfs_record_facts.h"

#include <cstring>

#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kAttrIndexRoot = 0x90;
// The 16-bit attribute identifier in each attribute header, stored as contentId.
constexpr uint32_t kAttrIdOffset = 0x0E;
constexpr uint16_t kRecFlagDirectory = 0x0002;
// $STANDARD_INFORMATION value: the times, then the DOS flags; the owner only
// in the longer form that NTFS 3.0 writes.
constexpr uint32_t kSiCreation = 0x00;
constexpr uint32_t kSiModification = 0x08;
constexpr uint32_t kSiChange = 0x10;
constexpr uint32_t kSiAccess = 0x18;
constexpr uint32_t kSiFlags = 0x20;
constexpr uint32_t kSiOwner = 0x30;
// Short form ends after the flags: 0x20 + 4 = 0x24; long form ends after the owner: 0x30 + 4 =
// 0x34.
constexpr uint32_t kSiShortForm = 0x24;
constexpr uint32_t kSiLongForm = 0x34;
// Buffer size for the value read; a shorter value simply gives a smaller `got`.
constexpr uint32_t kSiReadBytes = 0x48;

// "$I30" in little-endian UTF-16.
const uint8_t kIndexName[] = {'$', 0, 'I', 0, '3', 0, '0', 0};

}  // namespace

CNtfsRecordFactsReader::CNtfsRecordFactsReader(CNtfsVolume* volume) : m_volume(volume), m_record(volume) {}

uint32_t CNtfsRecordFactsReader::RecordBytes() const {
  // Without a volume there are no record bytes, so 0.
  return m_volume != nullptr ? m_volume->MftRecord().AllocatedSize() : 0;
}

bool CNtfsRecordFactsReader::Read(uint64_t mftOffset, bool folder, NtfsRecordFacts* facts) {
  *facts = NtfsRecordFacts();
  if (m_volume == nullptr) return false;
  uint64_t next = 0;
  if (!Succeeded(m_volume->MftRecord().ReadRecordAt(mftOffset, &m_record, &next))) return false;
  facts->directory = (LoadU16(m_record.Buffer() + kRecFlags) & kRecFlagDirectory) != 0;
  for (const uint8_t* a = m_record.FirstAttribute(); a != nullptr; a = m_record.NextAttribute(a)) {
    const uint32_t type = AttrType(a);
    if (type == kAttrStandardInformation && !facts->standardInformation) {
      uint8_t value[kSiReadBytes] = {};
      uint32_t got = 0;
      // A value shorter than 0x24 bytes lacks whole times or flags; it is skipped, and a later
      // $STANDARD_INFORMATION may still be taken. With got = 0x30 the times and flags are read but
      // ownerId stays 0, since 0x30 < 0x34.
      if (!m_record.ReadAttribute(a, value, 0, sizeof(value), &got) || got < kSiShortForm) continue;
      facts->standardInformation = true;
      facts->creation = LoadU64(value + kSiCreation);
      facts->modification = LoadU64(value + kSiModification);
      facts->change = LoadU64(value + kSiChange);
      facts->access = LoadU64(value + kSiAccess);
      facts->dosFlags = LoadU32(value + kSiFlags);
      if (got >= kSiLongForm) facts->ownerId = LoadU32(value + kSiOwner);
    } else if (facts->contentType == 0 && !folder && type == kAttrData && AttrName(a) == nullptr) {
      facts->contentType = kAttrData;
      facts->contentId = LoadU16(a + kAttrIdOffset);
    } else if (facts->contentType == 0 && folder && type == kAttrIndexRoot &&
               AttrNameLength(a) == 4 && AttrName(a) != nullptr && SameName(AttrName(a), kIndexName, 4)) {
      facts->contentType = kAttrIndexRoot;
      facts->contentId = LoadU16(a + kAttrIdOffset);
      // A non-resident index root leaves indexRootSize at 0.
      if (!AttrIsNonResident(a)) facts->indexRootSize = ResidentValueLength(a);
    }
  }
  return true;
}

}  // namespace restavo
