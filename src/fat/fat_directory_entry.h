// The 32-byte FAT directory entry: field offsets, the long-name accumulator,
// the short-name checksum and the 8.3 name as text.
#pragma once

#include <cstdint>
#include <string>

namespace restavo {

constexpr uint32_t kFatEntrySize = 32;
constexpr uint8_t kFatEntryEnd = 0x00;
constexpr uint8_t kFatEntryDeleted = 0xE5;
constexpr uint8_t kFatAttrVolumeLabel = 0x08;
constexpr uint8_t kFatAttrDirectory = 0x10;
constexpr uint8_t kFatAttrLongName = 0x0F;
constexpr uint8_t kFatLastLongPiece = 0x40;

// Gathers the UTF-16 pieces of a long name. Pieces arrive last piece first on
// disk, so each is put in front of what is gathered: the name occupies the
// `count` characters just before index 1023, which always holds 0.
struct CFatNameAccumulator {
  static constexpr int kCapacity = 1024;
  static constexpr int kMaxCount = 1010;
  uint16_t characters[kCapacity];
  int count;
  uint8_t checksum;

  CFatNameAccumulator() { Clear(); }
  void Clear() {
    count = 0;
    checksum = 0;
    characters[kCapacity - 1] = 0;
  }
  bool IsEmpty() const { return count == 0; }
  const uint16_t* Name() const { return characters + (kCapacity - 1 - count); }
};

// The checksum a long name's pieces carry of the 11 short-name bytes.
uint8_t FatShortNameChecksum(const uint8_t* name11);

// The 8 name bytes without trailing spaces (the first always kept), then "."
// and the extension without trailing spaces when the extension's first byte
// is above 0x20. Bytes stay as stored (the volume's OEM code page).
std::string FatShortNameBytes(const uint8_t* entry);

// One long-name entry's 13 characters in name order.
void FatLongNamePiece(const uint8_t* entry, uint16_t* characters13);

// Fields of a short entry.
uint32_t FatEntryFirstCluster(const uint8_t* entry);  // high word << 16 | low word, unmasked
uint32_t FatEntrySize(const uint8_t* entry);
uint8_t FatEntryCreationTenths(const uint8_t* entry);
uint16_t FatEntryCreationTime(const uint8_t* entry);
uint16_t FatEntryCreationDate(const uint8_t* entry);
uint16_t FatEntryWriteTime(const uint8_t* entry);
uint16_t FatEntryWriteDate(const uint8_t* entry);

}  // namespace restavo
