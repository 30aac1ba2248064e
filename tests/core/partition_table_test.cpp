/*
 * Checks ReadPartitionTable against disks built by hand in memory. MemoryDisk holds 512-byte
 * sectors and hands out a reader lambda that counts every sector it is asked for. Slot fills one
 * MBR table entry and stamps the boot signature, and GptDisk adds a protective MBR plus primary
 * and backup GPT headers and entry arrays with matching checksums. Each test reads through Read,
 * which passes either the disk's byte size or zero for an unknown size. It then compares the
 * partitions listed, the scheme and the warnings. Hostile and random layouts also check that the
 * reader's sector count stays within bounds built from kMaxLogicalPartitions and
 * kMaxGptArrayBytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "volume/partition_table.h"

namespace restavo {
namespace {

// Little-endian store: byte i takes bits 8i to 8i+7, so 0x11223344 is laid down as 44 33 22 11.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Low word first, then the high word, which keeps the whole 64-bit value little-endian.
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, static_cast<uint32_t>(v));
  Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

// A disk of 512-byte sectors in memory; the reader counts what it is asked.
struct MemoryDisk {
  // Every byte starts at zero, so a sector never written has no signature and only empty entries.
  explicit MemoryDisk(uint64_t sectors) : bytes(sectors * 512, 0) {}
  uint8_t* Sector(uint64_t n) { return bytes.data() + n * 512; }
  uint64_t Size() const { return bytes.size(); }

  // Entry `slot` sits at byte 446 + 16 * slot: status at +0, type at +4, first sector at +8 and
  // sector count at +12. Every call also writes 0x55 0xAA at bytes 510 and 511, so filling any
  // slot makes the whole sector carry a signature.
  void Slot(uint64_t sector, int slot, uint8_t type, uint32_t start, uint32_t count, uint8_t status = 0) {
    uint8_t* p = Sector(sector) + 446 + 16 * slot;
    p[0] = status;
    p[4] = type;
    Put32(p + 8, start);
    Put32(p + 12, count);
    Sector(sector)[510] = 0x55;
    Sector(sector)[511] = 0xAA;
  }

  DiskSectorReader Reader() {
    return [this](uint64_t first, uint32_t count, uint8_t* out) {
      sectorsRead += count;
      // sectorsRead is counted before this check, so refused reads still show in the bound. The
      // check subtracts rather than adding first and count, so it cannot overflow. For example, on
      // a 4-sector disk first 3 with count 2 fails because 2 > 4 - 3.
      if (first > bytes.size() / 512 || count > bytes.size() / 512 - first) return false;
      std::memcpy(out, bytes.data() + first * 512, static_cast<size_t>(count) * 512);
      return true;
    };
  }

  std::vector<uint8_t> bytes;
  uint64_t sectorsRead = 0;
};

// With knowSize false the size passed is 0, which the GPT tests use for a disk whose size is
// unknown.
PartitionTable Read(MemoryDisk& disk, bool knowSize = true) {
  PartitionTable table;
  ReadPartitionTable(disk.Reader(), knowSize ? disk.Size() : 0, &table);
  return table;
}

TEST(PartitionTableTest, Crc32IsTheIeeeChecksum) {
  const char text[] = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

// Primaries come in slot order and the extended entry itself is not listed. Logical starts count
// from their own record: 100 + 10 = 110 and 150 + 5 = 155. The link 50 counts from the extended
// start, giving 100 + 50 = 150. The index runs 1 to 4 across both kinds.
TEST(PartitionTableTest, MbrListsPrimariesInTableOrderThenLogicalsAlongTheChain) {
  MemoryDisk disk(400);
  disk.Slot(0, 0, 0x0E, 2048 / 8, 64, 0x80);  // FAT16 LBA at sector 256
  disk.Slot(0, 1, 0x0F, 100, 200);           // extended: sectors 100..299
  disk.Slot(0, 2, 0x07, 320, 80);            // NTFS after it
  disk.Slot(100, 0, 0x06, 10, 20);           // logical at 110
  disk.Slot(100, 1, 0x05, 50, 60);           // next record at 150
  disk.Slot(150, 0, 0x0B, 5, 40);            // logical at 155
  const PartitionTable table = Read(disk);
  EXPECT_EQ(table.scheme, kSchemeMbr);
  ASSERT_EQ(table.partitions.size(), 4u);
  const struct {
    uint64_t sector, count;
    bool logical;
    const char* type;
  } expected[] = {{256, 64, false, "0x0E FAT16 LBA"},
                  {320, 80, false, "0x07 NTFS/exFAT"},
                  {110, 20, true, "0x06 FAT16"},
                  {155, 40, true, "0x0B FAT32"}};
  for (size_t i = 0; i < 4; ++i) {
    const PartitionEntry& p = table.partitions[i];
    EXPECT_EQ(p.index, i + 1);
    EXPECT_EQ(p.byteOffset, expected[i].sector * 512) << i;
    EXPECT_EQ(p.byteLength, expected[i].count * 512) << i;
    EXPECT_EQ(p.logical, expected[i].logical) << i;
    EXPECT_EQ(p.typeName, expected[i].type) << i;
  }
  EXPECT_TRUE(table.warnings.empty());
}

// Three refusals: a disk of zeros with no signature, a status byte of 0x12 rather than the 0 or
// 0x80 used elsewhere, and an empty disk whose sector 0 cannot be read.
TEST(PartitionTableTest, ASectorThatIsNoMbrGivesNoTable) {
  MemoryDisk unsigned_(4);
  PartitionTable table;
  EXPECT_FALSE(ReadPartitionTable(unsigned_.Reader(), unsigned_.Size(), &table));
  MemoryDisk badStatus(4);
  badStatus.Slot(0, 0, 0x06, 1, 2, 0x12);  // a boot sector's code, not a status byte
  EXPECT_FALSE(ReadPartitionTable(badStatus.Reader(), badStatus.Size(), &table));
  MemoryDisk unreadable(0);
  EXPECT_FALSE(ReadPartitionTable(unreadable.Reader(), 0, &table));
}

// Hostile extended chains: every one ends, reads little, and says why.
TEST(PartitionTableTest, HostileExtendedChainsEndWithAWarning) {
  struct Case {
    const char* name;
    void (*build)(MemoryDisk&);
    size_t logicals;
    const char* warning;
  };
  const Case cases[] = {
      {"links to itself",
       [](MemoryDisk& d) {
         d.Slot(10, 0, 0x06, 1, 1);
         d.Slot(10, 1, 0x05, 0, 5);
       },
       1, "loops back"},
      {"links back to an earlier record",
       [](MemoryDisk& d) {
         d.Slot(10, 1, 0x05, 5, 5);
         d.Slot(15, 0, 0x06, 1, 1);
         d.Slot(15, 1, 0x05, 0, 5);
       },
       1, "loops back"},
      {"leaves the extended partition",
       [](MemoryDisk& d) {
         d.Slot(10, 0, 0x06, 1, 1);
         d.Slot(10, 1, 0x05, 100, 5);
       },
       1, "leaves the extended partition"},
      {"links with a type that is not extended",
       [](MemoryDisk& d) { d.Slot(10, 1, 0x83, 5, 5); }, 0, "links with type 0x83"},
      {"record without a signature",
       [](MemoryDisk& d) { d.Sector(10)[510] = 0; }, 0, "has no signature"},
      {"a chain longer than any real one",
       [](MemoryDisk& d) {
         // Record 10 + i links to i + 1, counted from the extended start at 10, so the chain runs
         // 10, 11, 12 and on for 300 records. The reader must cut it at kMaxLogicalPartitions.
         for (uint32_t i = 0; i < 300; ++i) {
           d.Slot(10 + i, 0, 0x06, 1, 1);
           d.Slot(10 + i, 1, 0x05, i + 1, 1);
         }
       },
       kMaxLogicalPartitions, "cut after"},
  };
  // A fresh disk for each case: extended sectors 10 to 59, with its first record at sector 10.
  for (const Case& c : cases) {
    MemoryDisk disk(400);
    disk.Slot(0, 0, 0x05, 10, 50);
    // Writing the empty slot 3 only stamps sector 10's signature. That gives cases that never
    // touch slot 0 or 1 a valid record unless they clear it.
    disk.Slot(10, 3, 0, 0, 0);  // the first record's signature
    // This widens the extended partition to sectors 10 to 359, so the 300-record chain hits the
    // length cut before it leaves the partition.
    if (std::string(c.name) == "a chain longer than any real one") disk.Slot(0, 0, 0x05, 10, 350);
    c.build(disk);
    const PartitionTable table = Read(disk);
    EXPECT_EQ(table.partitions.size(), c.logicals) << c.name;
    ASSERT_FALSE(table.warnings.empty()) << c.name;
    EXPECT_NE(table.warnings.back().find(c.warning), std::string::npos) << c.name << ": " << table.warnings.back();
    // The bound allows sector 0, one read per record up to the limit, and one more, whatever the
    // chain's shape.
    EXPECT_LE(disk.sectorsRead, kMaxLogicalPartitions + 2) << c.name;
  }
}

TEST(PartitionTableTest, AnExtendedPartitionBeyondTheDiskIsReportedNotFollowed) {
  MemoryDisk disk(20);
  // The extended entry starts at 0xFFFFFFF0, far past a 20-sector disk. The 0x06 primary is also
  // past the end, but it is still listed and draws no warning of its own.
  disk.Slot(0, 0, 0x0F, 0xFFFFFFF0u, 0xFFFFu);
  disk.Slot(0, 1, 0x06, 0xFFFFFF00u, 0xFFFFFFFFu);
  const PartitionTable table = Read(disk);
  ASSERT_EQ(table.partitions.size(), 1u);
  // The product is taken in 64 bits: 0xFFFFFF00 * 512 would not fit in 32.
  EXPECT_EQ(table.partitions[0].byteOffset, 0xFFFFFF00ull * 512);
  ASSERT_EQ(table.warnings.size(), 2u);
  EXPECT_NE(table.warnings[0].find("beyond the end of the disk"), std::string::npos);
  EXPECT_NE(table.warnings[1].find("cannot read the extended boot record"), std::string::npos);
}

// A GPT disk of `sectors` logical sectors of `sectorBytes` with the given
// entries (first and last logical sector), primary and backup both written.
struct GptDisk {
  // MemoryDisk counts 512-byte sectors, so a 4096-byte logical sector takes 8 of them. Slot 0 gets
  // a 0xEE entry from sector 1 covering 0xFFFFFFFF sectors.
  GptDisk(uint64_t sectors, uint32_t sectorBytes) : disk(sectors * (sectorBytes / 512)), unit(sectorBytes) {
    disk.Slot(0, 0, 0xEE, 1, 0xFFFFFFFFu);
  }
  // Converts a logical sector to its first 512-byte MemoryDisk sector.
  uint8_t* At(uint64_t lba) { return disk.Sector(lba * (unit / 512)); }
  uint64_t Lbas() const { return disk.Size() / unit; }

  // Each entry has the type bytes at 0..15, byte 16 set to i + 1, the first sector at 32 and the
  // last sector at 40. The last sector is inclusive: 40..79 is 40 sectors long in the test below.
  void Write(const std::vector<std::pair<uint64_t, uint64_t>>& extents, uint32_t count = 128,
             uint32_t entrySize = 128) {
    std::vector<uint8_t> array(static_cast<size_t>(count) * entrySize, 0);
    static const uint8_t kBasicData[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                           0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
    for (size_t i = 0; i < extents.size(); ++i) {
      uint8_t* e = array.data() + i * entrySize;
      std::memcpy(e, kBasicData, 16);
      e[16] = static_cast<uint8_t>(i + 1);
      Put64(e + 32, extents[i].first);
      Put64(e + 40, extents[i].second);
    }
    // Rounds up: 128 entries of 128 bytes is 16384 bytes, which is 32 sectors at 512 bytes or 4 at
    // 4096.
    const uint64_t arraySectors = (array.size() + unit - 1) / unit;
    // The primary header at LBA 1 points to the backup at the last LBA, and its array sits at LBA
    // 2. The backup's array ends just before its header: 200 - 1 - 32 = 167 for the 512-byte disk.
    WriteCopy(1, Lbas() - 1, 2, array, count, entrySize);
    WriteCopy(Lbas() - 1, 1, Lbas() - 1 - arraySectors, array, count, entrySize);
  }
  // Header fields written: signature at 0, revision at 8, header size 92 at 12, header CRC at 16,
  // its own LBA at 24, the other copy's LBA at 32, array LBA at 72, entry count at 80, entry size
  // at 84 and array CRC at 88. The header CRC is taken last, over 92 bytes, while its own field is
  // still zero from the memset.
  void WriteCopy(uint64_t self, uint64_t other, uint64_t arrayLba, const std::vector<uint8_t>& array, uint32_t count,
                 uint32_t entrySize) {
    std::memcpy(At(arrayLba), array.data(), array.size());
    uint8_t* h = At(self);
    std::memset(h, 0, 512);
    std::memcpy(h, "EFI PART", 8);
    Put32(h + 8, 0x00010000);
    Put32(h + 12, 92);
    Put64(h + 24, self);
    Put64(h + 32, other);
    Put64(h + 72, arrayLba);
    Put32(h + 80, count);
    Put32(h + 84, entrySize);
    Put32(h + 88, Crc32(array.data(), array.size()));
    Put32(h + 16, Crc32(h, 92));
  }
  // The field is zeroed first because the header CRC is computed with its own field as zero.
  // Without that, an edited header would keep failing its check.
  void Reseal(uint64_t lba) {
    uint8_t* h = At(lba);
    Put32(h + 16, 0);
    Put32(h + 16, Crc32(h, 92));
  }

  MemoryDisk disk;
  uint32_t unit;
};

TEST(PartitionTableTest, GptListsItsEntriesInSlotOrder) {
  for (uint32_t unit : {512u, 4096u}) {
    GptDisk gpt(200, unit);
    gpt.Write({{40, 79}, {100, 149}});
    const PartitionTable table = Read(gpt.disk);
    EXPECT_EQ(table.scheme, kSchemeGpt) << unit;
    EXPECT_EQ(table.sectorBytes, unit);
    ASSERT_EQ(table.partitions.size(), 2u) << unit;
    EXPECT_EQ(table.partitions[0].byteOffset, 40ull * unit);
    EXPECT_EQ(table.partitions[0].byteLength, 40ull * unit);
    EXPECT_EQ(table.partitions[1].index, 2u);
    EXPECT_EQ(table.partitions[1].byteOffset, 100ull * unit);
    EXPECT_EQ(table.partitions[0].typeName, "Microsoft basic data");
    // The streamed message is built only when the expectation fails, and then warnings has an
    // element to index.
    EXPECT_TRUE(table.warnings.empty()) << table.warnings[0];
  }
}

TEST(PartitionTableTest, DamagedGptFallsBackToTheBackupOrWarns) {
  {
    GptDisk gpt(200, 512);
    gpt.Write({{40, 79}});
    // Changing the first signature byte makes LBA 1 no header at all.
    gpt.At(1)[0] = 'X';  // the primary header is gone
    const PartitionTable table = Read(gpt.disk);
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_NE(table.warnings.at(0).find("backup"), std::string::npos);
    // Without the disk's size there is no backup to find: the MBR says what it can.
    const PartitionTable blind = Read(gpt.disk, false);
    EXPECT_EQ(blind.scheme, kSchemeMbr);
    EXPECT_TRUE(blind.partitions.empty());
    EXPECT_NE(blind.warnings.at(0).find("announces a GPT"), std::string::npos);
  }
  {
    GptDisk gpt(200, 512);
    gpt.Write({{40, 79}});
    // Flipping one bit in byte 200 of each array breaks both array checksums. The entry is still
    // expected, along with at least one warning.
    gpt.At(2)[200] ^= 1;                    // primary array damaged
    // 167 is the backup array's LBA as placed by Write for 200 sectors of 512 bytes.
    gpt.At(200 - 1 - 32)[200] ^= 1;         // and the backup's
    const PartitionTable table = Read(gpt.disk);
    EXPECT_EQ(table.scheme, kSchemeGpt);
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_FALSE(table.warnings.empty());
  }
}

// Header fields that would size or place the entry array: each is refused
// before anything is allocated or read, and entries with impossible extents
// are left out.
TEST(PartitionTableTest, HostileGptHeadersAndEntriesAreRefused) {
  struct Case {
    const char* name;
    uint32_t offset;  // header field to overwrite (then resealed)
    uint64_t value;
    int width;
  };
  const Case cases[] = {
      {"entry size 0", 84, 0, 4},
      {"entry size not a power of two", 84, 136, 4},
      {"entry size huge", 84, 0x80000000u, 4},
      {"entry count huge", 80, 0xFFFFFFFFu, 4},
      {"header size huge", 12, 0xFFFFFFF0u, 4},
      {"array at the end of 64-bit space", 72, UINT64_MAX - 1, 8},
  };
  for (const Case& c : cases) {
    GptDisk gpt(200, 512);
    gpt.Write({{40, 79}});
    // Both copies get the hostile value and a fresh CRC, so the header passes its checksum and
    // only the field's value can be refused. The read bound of 20 sectors shows no large array was
    // fetched.
    for (uint64_t lba : {uint64_t{1}, gpt.Lbas() - 1}) {
      if (c.width == 4)
        Put32(gpt.At(lba) + c.offset, static_cast<uint32_t>(c.value));
      else
        Put64(gpt.At(lba) + c.offset, c.value);
      gpt.Reseal(lba);
    }
    const PartitionTable table = Read(gpt.disk);
    EXPECT_TRUE(table.partitions.empty()) << c.name;
    EXPECT_LE(gpt.disk.sectorsRead, 20u) << c.name;
  }

  GptDisk gpt(200, 512);
  // {79, 40} ends before it starts and {10, UINT64_MAX} runs past any disk. Only {50, 59} stays,
  // and the two refused entries give the two warnings.
  gpt.Write({{79, 40}, {10, UINT64_MAX}, {50, 59}});
  const PartitionTable table = Read(gpt.disk);
  ASSERT_EQ(table.partitions.size(), 1u);
  EXPECT_EQ(table.partitions[0].byteOffset, 50u * 512);
  EXPECT_EQ(table.warnings.size(), 2u);
}

// Random bytes in every sector the reader looks at: no crash, bounded reads.
TEST(PartitionTableTest, RandomTablesNeverCrashOrReadWithoutBound) {
  // The fixed seed makes every round repeat exactly. In every third round, bytes are masked to
  // 0..0x3F so small values come up more often.
  std::mt19937 random(13);
  for (int round = 0; round < 3000; ++round) {
    MemoryDisk disk(64);
    for (uint8_t& b : disk.bytes) b = static_cast<uint8_t>(random() & (round % 3 == 0 ? 0x3F : 0xFF));
    // Small, plausible numbers so the chains and headers are actually followed.
    for (int slot = 0; slot < 4; ++slot)
      disk.Slot(0, slot, (random() & 1) ? 0x05 : 0xEE, random() % 70, random() % 70, 0);
    // Every one to four sectors gets a link entry in slot 1, and about half also start with the
    // GPT signature. Chains and headers are then found at random points.
    for (uint64_t s = 1; s < 64; s += 1 + random() % 4) {
      disk.Slot(s, 1, 0x05, random() % 70, random() % 70, 0);
      if (random() & 1) std::memcpy(disk.Sector(s), "EFI PART", 8);
    }
    PartitionTable table;
    // Chooses between a known disk size and 0 at random, so both the backup search and the
    // size-blind path run.
    ReadPartitionTable(disk.Reader(), (random() & 1) ? disk.Size() : 0, &table);
    // The bound allows four chains within the logical limit plus four GPT arrays of at most
    // kMaxGptArrayBytes, each with a few header reads.
    EXPECT_LE(disk.sectorsRead, 4 * (kMaxLogicalPartitions + 2) + 4 * (kMaxGptArrayBytes / 512 + 4));
  }
}

}  // namespace
}  // namespace restavo
