// Partition tables of whole disks: the MBR with its chain of extended boot
// records, and GPT. Pure parsing over a reader of 512-byte sectors; every
// number taken from the disk is checked before it positions a read or indexes
// a buffer, so a hostile table yields at worst a shorter list and warnings,
// never a crash, a loop or an unbounded read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace restavo {

enum PartitionScheme : int32_t {
  kSchemeNone = 0,
  kSchemeMbr = 1,
  kSchemeGpt = 2,
};

struct PartitionEntry {
  uint32_t index = 0;       // from 1, primaries in table order, then logicals in chain order
  uint64_t byteOffset = 0;  // from the start of the disk
  uint64_t byteLength = 0;
  bool logical = false;     // inside an MBR extended partition
  uint8_t mbrType = 0;      // the MBR type byte; 0 on GPT
  std::string typeName;     // "0x0E FAT16 LBA", "Microsoft basic data", or the type GUID
};

struct PartitionTable {
  PartitionScheme scheme = kSchemeNone;
  uint32_t sectorBytes = 512;  // the logical sector size the table counts in
  std::vector<PartitionEntry> partitions;
  std::vector<std::string> warnings;  // damage found on the way; the rest is still read
};

// Reads `count` 512-byte sectors from `firstSector` of the disk into `buffer`;
// false when they cannot all be read.
using DiskSectorReader = std::function<bool(uint64_t firstSector, uint32_t count, uint8_t* buffer)>;

// At most this many logical partitions are followed along one extended chain.
constexpr uint32_t kMaxLogicalPartitions = 128;
// A GPT entry array larger than this is not read (the usual one is 16 KiB).
constexpr uint32_t kMaxGptArrayBytes = 1u << 20;

// Reads the disk's partition table. `diskBytes` is the disk's size when known
// (0 otherwise); it locates GPT's backup header and flags partitions beyond
// the end. True when an MBR or a GPT was found (its list may still be empty).
bool ReadPartitionTable(const DiskSectorReader& read, uint64_t diskBytes, PartitionTable* table);

// CRC-32 as GPT uses it (IEEE 802.3, reflected).
uint32_t Crc32(const uint8_t* bytes, size_t length);

}  // namespace restavo
