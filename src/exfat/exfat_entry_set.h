// exFAT directory entry sets: a File entry (0x85; 0x05 once deleted), its
// Stream Extension (0xC0/0x40) and File Name entries (0xC1/0x41), parsed from
// the bytes of a directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace restavo {

constexpr uint32_t kExfatEntrySize = 32;
constexpr uint8_t kExfatInUse = 0x80;
constexpr uint8_t kExfatEndOfDirectory = 0x00;
constexpr uint8_t kExfatTypeBitmap = 0x81;
constexpr uint8_t kExfatTypeFile = 0x85;
constexpr uint8_t kExfatTypeStream = 0xC0;
constexpr uint8_t kExfatTypeName = 0xC1;
constexpr uint16_t kExfatAttrDirectory = 0x10;
constexpr uint8_t kExfatFlagAllocationPossible = 0x01;
constexpr uint8_t kExfatFlagNoFatChain = 0x02;
// Characters of a name held by one File Name entry.
constexpr uint32_t kExfatNameCharsPerEntry = 15;

// One time stamp as stored: the packed date and time, the 10 ms increments
// (0..199) and the UTC offset byte.
struct ExfatStamp {
  uint32_t packed;
  uint8_t tenMs;
  uint8_t utcOffset;
};

struct ExfatEntrySet {
  bool deleted;          // the File entry's in-use bit is clear
  bool checksumOk;       // the set checksum matches, in-use bits set back
  uint32_t entryCount;   // 1 + secondary count: the entries the set occupies
  uint16_t attributes;
  ExfatStamp created;
  ExfatStamp modified;
  bool noFatChain;
  uint32_t firstCluster;
  uint64_t validDataLength;
  uint64_t dataLength;
  std::vector<uint16_t> name;  // exactly the name length the stream declares

  bool IsDirectory() const { return (attributes & kExfatAttrDirectory) != 0; }
};

// The set checksum of `entryCount` entries, each type byte taken with its
// in-use bit set: a driver that deletes a set clears those bits and leaves
// the checksum as it was.
uint16_t ExfatSetChecksum(const uint8_t* entries, uint32_t entryCount);

// True when the 32 bytes at `entry` look like a Stream Extension or File Name
// entry, in use or not, as drivers write them: besides the type, the flags
// and the bytes the format reserves are zero (a Stream Extension may have
// its two flags set, and names at least one character). Random data passes
// far more rarely than it would on the type byte alone.
bool LooksLikeExfatSecondaryEntry(const uint8_t* entry);

// Parses the entry set whose File entry is entry `index` of the `count`
// entries at `entries`. False when it is no usable set: not a File entry, no
// stream after it, a name length of 0, name entries missing or cut off by
// the end of the buffer, or a secondary count too small to hold them. A set
// that parses but whose checksum fails (or whose secondary count runs past
// the buffer) comes back with checksumOk false; the caller decides.
bool ParseExfatEntrySet(const uint8_t* entries, size_t count, size_t index, ExfatEntrySet* set);

}  // namespace restavo
