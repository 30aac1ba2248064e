#include "fat/fat_entry_sector_check.h"

#include <cstring>

#include "fat/fat_bytes.h"
#include "fat/fat_directory_entry.h"
#include "fat/fat_volume.h"

namespace restavo {

namespace {

constexpr uint8_t kFatLongNameType = 0;       // byte 12 of every long-name piece
constexpr uint8_t kSequenceNumberMask = 0x1F;
constexpr uint8_t kSequenceReservedBits = 0xA0;
// A long name of 255 characters takes 20 pieces.
constexpr uint8_t kMaxLongNamePieces = 20;

bool IsDotEntry(const CFatVolume& volume, const uint8_t* entry, const char* name11) {
  if (std::memcmp(entry, name11, 11) != 0) return false;
  if ((entry[11] & kFatAttrDirectory) == 0 || (entry[11] & 0x3F) == kFatAttrLongName) return false;
  return volume.CheckEntry(entry);
}

uint32_t MaskedFirstCluster(const CFatVolume& volume, const uint8_t* entry) {
  uint32_t cluster = FatEntryFirstCluster(entry);
  volume.MaskCluster(&cluster);
  return cluster;
}

// A piece's characters: the name, then one 0x0000 and 0xFFFF padding when
// the name ends inside it.
bool IsWellFormedLongNamePiece(const uint8_t* entry) {
  if (entry[12] != kFatLongNameType) return false;
  const uint8_t sequence = entry[0];
  if (sequence != kFatEntryDeleted) {
    if ((sequence & kSequenceReservedBits) != 0) return false;
    const uint8_t number = sequence & kSequenceNumberMask;
    if (number == 0 || number > kMaxLongNamePieces) return false;
  }
  uint16_t characters[13];
  FatLongNamePiece(entry, characters);
  bool ended = false;
  for (uint16_t c : characters) {
    if (ended) {
      if (c != 0xFFFF) return false;
    } else if (c == 0x0000) {
      ended = true;
    } else if (c == 0xFFFF) {
      return false;
    }
  }
  return true;
}

bool IsValidDate(uint16_t date) {
  const uint32_t day = date & 0x1F;
  const uint32_t month = (date >> 5) & 0x0F;
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

// A file or folder entry whose first cluster lies on the volume and whose
// size fits in the clusters from there to the end; its write date is valid or,
// as some writers without a clock leave it, 0. An empty file has no cluster:
// it needs a valid date, since the tail of a file whose data ends early in a
// sector reads as just such an entry with zeros after its first bytes.
bool IsPlausibleFileOrFolder(const CFatVolume& volume, const uint8_t* entry) {
  const uint8_t attributes = entry[11];
  if ((attributes & kFatAttrVolumeLabel) != 0) return false;
  const uint16_t date = FatEntryWriteDate(entry);
  if (date != 0 && !IsValidDate(date)) return false;
  const uint32_t cluster = MaskedFirstCluster(volume, entry);
  const uint32_t size = FatEntrySize(entry);
  if (cluster == 0 && size == 0) return (attributes & kFatAttrDirectory) == 0 && date != 0;
  const uint64_t lastCluster = static_cast<uint64_t>(volume.ClusterCount()) + 1;
  if (cluster < 2 || cluster > lastCluster) return false;
  if ((attributes & kFatAttrDirectory) != 0) return size == 0;
  const uint64_t room = (lastCluster - cluster + 1) * volume.BytesPerCluster();
  return size != 0 && size <= room;
}

}  // namespace

bool IsFolderStart(const CFatVolume& volume, const uint8_t* bytes, size_t size, uint32_t cluster,
                   uint32_t* parentCluster) {
  if (size < 2 * kFatEntrySize) return false;
  if (!IsDotEntry(volume, bytes, ".          ")) return false;
  if (MaskedFirstCluster(volume, bytes) != cluster) return false;
  const uint8_t* dotDot = bytes + kFatEntrySize;
  if (!IsDotEntry(volume, dotDot, "..         ")) return false;
  *parentCluster = MaskedFirstCluster(volume, dotDot);
  return true;
}

LooseSector CheckLooseEntrySector(const CFatVolume& volume, const uint8_t* sector, size_t size) {
  bool plausible = false;
  for (size_t offset = 0; offset + kFatEntrySize <= size; offset += kFatEntrySize) {
    const uint8_t* entry = sector + offset;
    if (entry[0] == kFatEntryEnd) return plausible ? LooseSector::kEntriesEnded : LooseSector::kNone;
    if (!volume.CheckEntry(entry)) return LooseSector::kNone;
    if ((entry[11] & 0x3F) == kFatAttrLongName) {
      if (!IsWellFormedLongNamePiece(entry)) return LooseSector::kNone;
      continue;
    }
    if (IsPlausibleFileOrFolder(volume, entry)) plausible = true;
  }
  return plausible ? LooseSector::kEntries : LooseSector::kNone;
}

}  // namespace restavo
