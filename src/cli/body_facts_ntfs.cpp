#include "cli/body_facts_ntfs.h"

#include <memory>
#include <string>

#include "ntfs/ntfs_record_facts.h"
#include "ntfs/ntfs_volume.h"

namespace restavo {
namespace cli {

namespace {

constexpr uint32_t kNoRecord = 0xFFFFFFFFu;  // a placeholder folder's reference
constexpr uint32_t kReadOnly = 0x01;
constexpr uint32_t kHidden = 0x02;

FILETIME AsFileTime(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace

BodyFactsLookup NtfsBodyFacts(CNtfsVolume* volume) {
  std::shared_ptr<CNtfsRecordFactsReader> reader = std::make_shared<CNtfsRecordFactsReader>(volume);
  return [reader](const CCatalogItem& item, bool folder, BodyFacts* facts) {
    NtfsRecordFacts record;
    if (item.m_reference != kNoRecord) {
      if (!reader->Read(item.m_reference, folder, &record)) return false;
    } else {
      // A folder made before its own record was reached keeps the reference
      // it was made with; its record, when it turned up, has its number.
      const uint64_t offset = static_cast<uint64_t>(item.m_id) * reader->RecordBytes();
      if (!folder || !reader->Read(offset, folder, &record) || !record.directory) return false;
    }
    // The catalogue id of an NTFS entry is its record number.
    facts->inode = std::to_string(item.m_id);
    if (record.contentType != 0)
      facts->inode += "-" + std::to_string(record.contentType) + "-" + std::to_string(record.contentId);
    facts->unknownNameType = item.m_deleted;
    if (folder && record.contentType != 0) {
      facts->hasSize = true;
      facts->size = record.indexRootSize;
    }
    if (record.standardInformation) {
      facts->readOnly = (record.dosFlags & kReadOnly) != 0;
      facts->hidden = (record.dosFlags & kHidden) != 0;
      facts->uid = record.ownerId;
      facts->hasTimes = true;
      facts->access = AsFileTime(record.access);
      facts->modification = AsFileTime(record.modification);
      facts->change = AsFileTime(record.change);
      facts->creation = AsFileTime(record.creation);
    }
    return true;
  };
}

}  // namespace cli
}  // namespace restavo
