/*
 * Decodes the fields of a 32-byte FAT directory entry from raw bytes and judges whether an entry
 * could be a real one. Short names become text in the stored code page, and each long-name entry
 * yields 13 UTF-16 characters. AppendNamePiece puts each piece in front of what the accumulator
 * already holds, because pieces are met last piece first.
 */
#include "fat/fat_directory_entry.h"

#include "fat/fat_bytes.h"
#include "fat/fat_volume.h"

namespace restavo {

uint8_t FatShortNameChecksum(const uint8_t* name11) {
  uint8_t sum = 0;
  // Rotates the sum right by one bit, then adds the next byte, modulo 256. Long-name pieces must
  // carry this value.
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name11[i]);
  return sum;
}

std::string FatShortNameBytes(const uint8_t* entry) {
  // Unsigned comparisons: bytes 0x80 and above are double-byte characters, never padding.
  int nameLength = 8;
  while (nameLength > 1 && entry[nameLength - 1] == ' ') --nameLength;
  std::string name(reinterpret_cast<const char*>(entry), static_cast<size_t>(nameLength));
  // When the first extension byte is a space, no dot is added. So "README  TXT" gives
  // "README.TXT", and "README     " gives "README".
  if (entry[8] > 0x20) {
    int extLength = 3;
    while (extLength > 1 && entry[8 + extLength - 1] == ' ') --extLength;
    name += '.';
    name.append(reinterpret_cast<const char*>(entry + 8), static_cast<size_t>(extLength));
  }
  return name;
}

void FatLongNamePiece(const uint8_t* entry, uint16_t* characters13) {
  // The 13 characters sit in three groups at byte offsets 1, 14 and 28 (5, 6 and 2 characters).
  // They fall around the attribute, type, checksum and cluster fields.
  for (int i = 0; i < 5; ++i) characters13[i] = FatLoad16(entry, kFatEntrySize, 1 + 2 * i);
  for (int i = 0; i < 6; ++i) characters13[5 + i] = FatLoad16(entry, kFatEntrySize, 14 + 2 * i);
  for (int i = 0; i < 2; ++i) characters13[11 + i] = FatLoad16(entry, kFatEntrySize, 28 + 2 * i);
}

uint32_t FatEntryFirstCluster(const uint8_t* entry) {
  // The high word is at offset 20 and the low word at 26, so cluster 0x00012345 is stored as
  // 0x0001 and 0x2345.
  return (static_cast<uint32_t>(FatLoad16(entry, kFatEntrySize, 20)) << 16) | FatLoad16(entry, kFatEntrySize, 26);
}
uint32_t FatEntrySize(const uint8_t* entry) { return FatLoad32(entry, kFatEntrySize, 28); }
uint8_t FatEntryCreationTenths(const uint8_t* entry) { return entry[13]; }
uint16_t FatEntryCreationTime(const uint8_t* entry) { return FatLoad16(entry, kFatEntrySize, 14); }
uint16_t FatEntryCreationDate(const uint8_t* entry) { return FatLoad16(entry, kFatEntrySize, 16); }
uint16_t FatEntryWriteTime(const uint8_t* entry) { return FatLoad16(entry, kFatEntrySize, 22); }
uint16_t FatEntryWriteDate(const uint8_t* entry) { return FatLoad16(entry, kFatEntrySize, 24); }

bool CFatVolume::CheckEntry(const uint8_t* entry) const {
  const uint8_t first = entry[0];
  const uint8_t attributes = entry[11];
  if ((attributes & 0x3F) == kFatAttrLongName) {
    // Only a live piece has its sequence bits tested. A deleted piece or one with first byte 0
    // skips this test, and the cluster word at 26 must be zero.
    if (first != kFatEntryDeleted && first != 0x00 && (first & 0x3F) > 21) return false;
    if (FatLoad16(entry, kFatEntrySize, 26) != 0) return false;
    return attributes <= 0x3F;
  }
  if (first == ' ') return false;
  for (int i = 0; i < 11; ++i) {
    const uint8_t c = entry[i];
    if (c < 0x20) return false;
    switch (c) {
      // These bytes may not appear anywhere in a short name.
      case 0x22: case 0x2A: case 0x2B: case 0x2C: case 0x2F: case 0x3A: case 0x3B: case 0x3C:
      case 0x3D: case 0x3E: case 0x3F: case 0x5B: case 0x5C: case 0x5D: case 0x7C:
        return false;
      // A dot may appear only in the first two positions, as in the "." and ".." entries.
      case 0x2E:
        if (i >= 2) return false;
        break;
      default:
        break;
    }
  }
  uint32_t cluster = FatEntryFirstCluster(entry);
  MaskCluster(&cluster);
  if (cluster > m_clusterCount) return false;
  if (FatEntryCreationTenths(entry) > 200) return false;
  // A live folder entry records size 0. Deleted entries skip this test.
  if (first != kFatEntryDeleted && (attributes & kFatAttrDirectory) != 0 && FatEntrySize(entry) != 0) return false;
  // Attribute bits above 0x3F are reserved, so any of them being set rejects the entry.
  return attributes <= 0x3F;
}

void CFatVolume::AppendNamePiece(CFatNameAccumulator* accumulator, const uint16_t* characters, int count) {
  // Padding after the name's end is 0x0000 then 0xFFFF.
  while (count > 0 && (characters[count - 1] == 0x0000 || characters[count - 1] == 0xFFFF)) --count;
  if (count <= 0) return;
  // The name grows backwards from index 1023. With 10 characters gathered and a 13-character
  // piece, end is 1013, the piece fills indexes 1000 to 1012, and Name() then starts at 1000.
  const int end = CFatNameAccumulator::kCapacity - 1 - accumulator->count;
  if (end - count < 0) return;  // full: the caller keeps the count at most 1010
  for (int i = 0; i < count; ++i) accumulator->characters[end - count + i] = characters[i];
  accumulator->count += count;
}

}  // namespace restavo
