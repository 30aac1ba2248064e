/*
 * Decodes exFAT directory entry sets from raw 32-byte entries, accepting deleted sets whose in-use
 * bits are cleared. ParseExfatEntrySet checks the File, Stream Extension and File Name entries in
 * order and takes attributes, stamps, cluster and lengths from the first two and the UTF-16 name
 * from the rest. It then compares ExfatSetChecksum with the stored value.
 */
#include "exfat/exfat_entry_set.h"

#include "exfat/exfat_bytes.h"

namespace restavo {

namespace {

// A live name is at most 255 characters: 17 name entries.
constexpr uint32_t kMaxNameEntries = 17;

// Setting the in-use bit lets a deleted type compare equal to the live constant, for example 0x05
// to 0x85.
uint8_t BaseType(uint8_t type) { return static_cast<uint8_t>(type | kExfatInUse); }

ExfatStamp ReadStamp(const uint8_t* entry, size_t timeOffset, size_t tenMsOffset, size_t utcOffset) {
  ExfatStamp stamp;
  stamp.packed = FatLoad32(entry, kExfatEntrySize, timeOffset);
  stamp.tenMs = tenMsOffset != 0 ? entry[tenMsOffset] : 0;
  stamp.utcOffset = entry[utcOffset];
  return stamp;
}

}  // namespace

uint16_t ExfatSetChecksum(const uint8_t* entries, uint32_t entryCount) {
  uint16_t checksum = 0;
  const size_t length = static_cast<size_t>(entryCount) * kExfatEntrySize;
  for (size_t i = 0; i < length; ++i) {
    // Bytes 2 and 3 of the File entry hold the stored checksum itself and are left out.
    if (i == 2 || i == 3) continue;
    uint8_t byte = entries[i];
    if (i % kExfatEntrySize == 0) byte = BaseType(byte);
    // A 16-bit rotate right, then add: 0x0003 followed by byte 0x85 gives 0x8000 + 0x0001 + 0x85 =
    // 0x8086.
    checksum = static_cast<uint16_t>(((checksum & 1) ? 0x8000 : 0) + (checksum >> 1) + byte);
  }
  return checksum;
}

bool LooksLikeExfatSecondaryEntry(const uint8_t* entry) {
  if (BaseType(entry[0]) == kExfatTypeName) return entry[1] == 0;
  if (BaseType(entry[0]) != kExfatTypeStream) return false;
  const bool flagsKnown = (entry[1] & ~(kExfatFlagAllocationPossible | kExfatFlagNoFatChain)) == 0;
  return flagsKnown && entry[2] == 0 && entry[3] != 0 && FatLoad16(entry, kExfatEntrySize, 6) == 0 &&
         FatLoad32(entry, kExfatEntrySize, 16) == 0;
}

bool ParseExfatEntrySet(const uint8_t* entries, size_t count, size_t index, ExfatEntrySet* set) {
  if (entries == nullptr || set == nullptr || index >= count) return false;
  const uint8_t* file = entries + index * kExfatEntrySize;
  if (BaseType(file[0]) != kExfatTypeFile) return false;
  const bool deleted = (file[0] & kExfatInUse) == 0;
  const uint32_t secondaryCount = file[1];
  // A set needs at least a stream and one name entry.
  if (secondaryCount < 2 || index + 1 >= count) return false;

  const uint8_t* stream = file + kExfatEntrySize;
  // A live set's secondaries are live; a deleted set's may be either, as a
  // driver clears the bits one entry at a time.
  if (BaseType(stream[0]) != kExfatTypeStream || (!deleted && stream[0] != kExfatTypeStream)) return false;
  const uint32_t nameLength = stream[3];
  if (nameLength == 0) return false;
  // Fifteen characters per entry, rounded up: a 31-character name takes 3 entries.
  const uint32_t nameEntries = (nameLength + kExfatNameCharsPerEntry - 1) / kExfatNameCharsPerEntry;
  if (nameEntries > kMaxNameEntries || secondaryCount < 1 + nameEntries) return false;
  // The File entry, the stream and every name entry must lie inside the buffer; any further
  // secondaries the count declares need not.
  if (count - index < 2 + static_cast<size_t>(nameEntries)) return false;

  // Built in a local and moved out at the end, so any rejection below leaves *set as it was.
  ExfatEntrySet out;
  out.deleted = deleted;
  out.entryCount = 1 + secondaryCount;
  out.attributes = FatLoad16(file, kExfatEntrySize, 4);
  out.created = ReadStamp(file, 8, 20, 22);
  out.modified = ReadStamp(file, 12, 21, 23);
  out.noFatChain = (stream[1] & kExfatFlagNoFatChain) != 0;
  out.validDataLength = ExfatLoad64(stream, kExfatEntrySize, 8);
  out.firstCluster = FatLoad32(stream, kExfatEntrySize, 20);
  out.dataLength = ExfatLoad64(stream, kExfatEntrySize, 24);
  out.name.reserve(nameLength);
  for (uint32_t n = 0; n < nameEntries; ++n) {
    const uint8_t* name = stream + (1 + static_cast<size_t>(n)) * kExfatEntrySize;
    if (BaseType(name[0]) != kExfatTypeName || (!deleted && name[0] != kExfatTypeName)) return false;
    // The last entry is read only up to the declared length, so its unused slots never enter the
    // name.
    for (uint32_t c = 0; c < kExfatNameCharsPerEntry && out.name.size() < nameLength; ++c)
      out.name.push_back(FatLoad16(name, kExfatEntrySize, 2 + 2 * c));
  }
  // The checksum is computed only when the whole declared set lies in the buffer; otherwise
  // checksumOk is false without reading past it.
  out.checksumOk = count - index >= out.entryCount &&
                   ExfatSetChecksum(file, out.entryCount) == FatLoad16(file, kExfatEntrySize, 2);
  *set = std::move(out);
  return true;
}

}  // namespace restavo
