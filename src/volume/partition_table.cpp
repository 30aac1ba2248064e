/*
 * Parses a disk's partition table from sector reads supplied by a callback. ReadPartitionTable
 * accepts sector 0 only when it looks like an MBR. When any slot carries the GPT protective type,
 * it lets CTableReader try GPT with 512-byte and then 4096-byte logical sectors before falling
 * back to the MBR's own slots. CTableReader writes partitions and warnings into one shared
 * PartitionTable through Add and Warn, so entry indices follow the order of the Add calls.
 */
#include "volume/partition_table.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>

namespace restavo {

namespace {

// Every reader call counts in sectors of this size; GPT positions in larger logical sectors are
// scaled to it.
constexpr uint32_t kSector = 512;
constexpr uint32_t kMbrEntries = 446;
constexpr uint8_t kTypeGptProtective = 0xEE;

// Little-endian loads, the byte order of MBR and GPT fields; Load64 joins two 32-bit halves, low
// first.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Load64(const uint8_t* p) { return Load32(p) | (static_cast<uint64_t>(Load32(p + 4)) << 32); }

bool HasBootSignature(const uint8_t* sector) { return sector[510] == 0x55 && sector[511] == 0xAA; }

// Type bytes that mark a slot as an extended partition, whose space holds a chain of further boot
// records instead of a file system.
bool IsExtendedType(uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

// The result is the hex code, followed by a name when the byte is in the table: 0x83 gives "0x83
// Linux", while an unlisted 0x42 gives just "0x42".
std::string MbrTypeName(uint8_t type) {
  struct Name {
    uint8_t type;
    const char* text;
  };
  static const Name kNames[] = {
      {0x01, "FAT12"},          {0x04, "FAT16 <32M"},      {0x05, "extended"},
      {0x06, "FAT16"},          {0x07, "NTFS/exFAT"},      {0x0B, "FAT32"},
      {0x0C, "FAT32 LBA"},      {0x0E, "FAT16 LBA"},       {0x0F, "extended LBA"},
      {0x11, "hidden FAT12"},   {0x14, "hidden FAT16 <32M"}, {0x16, "hidden FAT16"},
      {0x17, "hidden NTFS"},    {0x1B, "hidden FAT32"},    {0x1C, "hidden FAT32 LBA"},
      {0x1E, "hidden FAT16 LBA"}, {0x27, "Windows recovery"}, {0x82, "Linux swap"},
      {0x83, "Linux"},          {0x85, "Linux extended"},  {0x8E, "Linux LVM"},
      {0xEE, "GPT protective"}, {0xEF, "EFI system"},      {0xFD, "Linux RAID"},
  };
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", type);
  for (const Name& name : kNames)
    if (name.type == type) return std::string(code) + " " + name.text;
  return code;
}

// The GUID's text form: its first three fields are stored little-endian.
std::string GuidText(const uint8_t* g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Load32(g), Load16(g + 4),
                Load16(g + 6), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

std::string GptTypeName(const uint8_t* type) {
  static const struct {
    const char* guid;
    const char* text;
  } kNames[] = {
      {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Microsoft basic data"},
      {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI system"},
      {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved"},
      {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", "Windows recovery"},
      {"0FC63DAF-8483-4772-8E79-3D69D8477DE4", "Linux filesystem"},
      {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap"},
      {"E6D6D379-F507-44C2-A23C-238F2A3DF928", "Linux LVM"},
      {"21686148-6449-6E6F-744E-656564454649", "BIOS boot"},
  };
  const std::string guid = GuidText(type);
  for (const auto& name : kNames)
    if (guid == name.guid) return name.text;
  return guid;
}

std::string Number(uint64_t value) { return std::to_string(value); }

struct MbrSlot {
  uint8_t status;
  uint8_t type;
  uint32_t start;
  uint32_t count;
  // A partition cannot start on the record that describes it (mformat
  // writes such an entry into a plain volume's boot sector).
  bool Empty() const { return type == 0 || count == 0 || start == 0; }
};

// Slot n begins at byte 446 + 16 × n; callers keep n from 0 to 3, so the last slot ends at byte
// 510, before the signature.
MbrSlot ReadSlot(const uint8_t* sector, int slot) {
  const uint8_t* p = sector + kMbrEntries + 16 * slot;
  return MbrSlot{p[0], p[4], Load32(p + 8), Load32(p + 12)};
}

// A boot sector with the signature is an MBR only when each slot's status byte
// is one of the two an MBR uses; a volume boot sector's code rarely passes.
bool LooksLikeMbr(const uint8_t* sector) {
  if (!HasBootSignature(sector)) return false;
  for (int slot = 0; slot < 4; ++slot) {
    const uint8_t status = ReadSlot(sector, slot).status;
    if (status != 0x00 && status != 0x80) return false;
  }
  return true;
}

class CTableReader {
 public:
  CTableReader(const DiskSectorReader& read, uint64_t diskBytes, PartitionTable* table)
      : m_read(read), m_diskBytes(diskBytes), m_table(table) {}

  bool ReadMbr(const uint8_t* mbr);
  bool ReadGpt(uint32_t sectorBytes);

 private:
  void Add(uint64_t byteOffset, uint64_t byteLength, bool logical, uint8_t mbrType, const std::string& typeName);
  void WalkExtended(uint64_t extendedStart, uint64_t extendedCount);
  bool ReadGptHeader(uint64_t lba, uint32_t sectorBytes, uint8_t* header);
  bool ReadGptEntries(const uint8_t* header, uint32_t sectorBytes, bool warnOnly);
  void Warn(const std::string& text) { m_table->warnings.push_back(text); }

  const DiskSectorReader& m_read;
  uint64_t m_diskBytes;
  PartitionTable* m_table;
};

void CTableReader::Add(uint64_t byteOffset, uint64_t byteLength, bool logical, uint8_t mbrType,
                       const std::string& typeName) {
  PartitionEntry entry;
  entry.index = static_cast<uint32_t>(m_table->partitions.size()) + 1;
  entry.byteOffset = byteOffset;
  entry.byteLength = byteLength;
  entry.logical = logical;
  entry.mbrType = mbrType;
  entry.typeName = typeName;
  // The length is compared with the space left after the offset, which avoids overflowing offset +
  // length. On a 1 MiB disk, a partition at byte 1,048,064 of 1,024 bytes has 512 bytes left, so
  // it is warned about yet still listed. A size of 0 means unknown and skips the check.
  if (m_diskBytes != 0 && (byteOffset >= m_diskBytes || byteLength > m_diskBytes - byteOffset))
    Warn("partition " + Number(entry.index) + " reaches beyond the end of the disk");
  m_table->partitions.push_back(entry);
}

bool CTableReader::ReadMbr(const uint8_t* mbr) {
  m_table->scheme = kSchemeMbr;
  m_table->sectorBytes = kSector;
  std::vector<MbrSlot> extended;
  for (int slot = 0; slot < 4; ++slot) {
    const MbrSlot entry = ReadSlot(mbr, slot);
    if (entry.Empty() || entry.type == kTypeGptProtective) continue;
    if (IsExtendedType(entry.type)) {
      extended.push_back(entry);
      continue;
    }
    // Start and count are 32-bit sector numbers widened before the multiply, so the byte values
    // cannot wrap.
    Add(static_cast<uint64_t>(entry.start) * kSector, static_cast<uint64_t>(entry.count) * kSector, false,
        entry.type, MbrTypeName(entry.type));
  }
  for (const MbrSlot& entry : extended) WalkExtended(entry.start, entry.count);
  return true;
}

// Each extended boot record holds a logical partition (placed from the record
// itself) and the link to the next record (placed from the extended
// partition's start). The chain is cut where it leaves the extended
// partition, comes back to a record already read, or grows too long.
void CTableReader::WalkExtended(uint64_t extendedStart, uint64_t extendedCount) {
  uint8_t sector[kSector];
  std::set<uint64_t> seen;
  uint64_t record = extendedStart;
  for (uint32_t followed = 0;; ++followed) {
    if (followed == kMaxLogicalPartitions) {
      Warn("the extended partition's chain was cut after " + Number(kMaxLogicalPartitions) + " records");
      return;
    }
    if (!seen.insert(record).second) {
      Warn("the extended partition's chain loops back to sector " + Number(record));
      return;
    }
    if (!m_read(record, 1, sector)) {
      Warn("cannot read the extended boot record at sector " + Number(record));
      return;
    }
    if (!HasBootSignature(sector)) {
      Warn("the extended boot record at sector " + Number(record) + " has no signature");
      return;
    }
    const MbrSlot logical = ReadSlot(sector, 0);
    // The logical partition's start is relative to this record: a record at sector 2048 with start
    // 63 places it at sector 2111, byte 1,080,832. A slot 0 of extended type is not listed.
    if (!logical.Empty() && !IsExtendedType(logical.type))
      Add((record + logical.start) * kSector, static_cast<uint64_t>(logical.count) * kSector, true, logical.type,
          MbrTypeName(logical.type));
    // Slot 1 links to the next record, and its start counts from the extended partition's start,
    // not from this record.
    const MbrSlot link = ReadSlot(sector, 1);
    if (link.type == 0 || link.count == 0) return;  // the last record
    if (!IsExtendedType(link.type)) {
      Warn("the extended boot record at sector " + Number(record) + " links with type " + MbrTypeName(link.type));
      return;
    }
    // With an extended count of 100000, a link start of 20480 moves to extendedStart + 20480,
    // while a start of 100000 or more stops the walk.
    if (link.start >= extendedCount) {
      Warn("the extended partition's chain leaves the extended partition at sector " + Number(record));
      return;
    }
    record = extendedStart + link.start;
  }
}

// Reads the header sector at `lba` into `header` (kSector bytes) and checks
// what the entry array's reading relies on.
bool CTableReader::ReadGptHeader(uint64_t lba, uint32_t sectorBytes, uint8_t* header) {
  // per is how many 512-byte sectors one logical sector spans: 1 for 512 and 8 for 4096. Header
  // LBA 1 on a 4096-byte disk is therefore read from 512-byte sector 8, and its header lies in
  // that first 512 bytes.
  const uint32_t per = sectorBytes / kSector;
  if (lba > UINT64_MAX / per || !m_read(lba * per, 1, header)) return false;
  if (std::memcmp(header, "EFI PART", 8) != 0) return false;
  const uint32_t headerSize = Load32(header + 12);
  // The size must cover the fields read here, up to byte 92, and fit the one sector read, because
  // the checksum runs over that many bytes.
  if (headerSize < 92 || headerSize > kSector) return false;
  const uint32_t entrySize = Load32(header + 84);
  const uint32_t entryCount = Load32(header + 80);
  // 128 bytes times a power of two; the array as a whole stays bounded.
  if (entrySize < 128 || entrySize > 4096 || (entrySize & (entrySize - 1)) != 0) return false;
  // An empty array is rejected, and the product bound keeps entrySize × entryCount within 32 bits
  // for ReadGptEntries.
  if (entryCount == 0 || static_cast<uint64_t>(entryCount) * entrySize > kMaxGptArrayBytes) return false;
  // The stored checksum was computed with its own four bytes at offset 16 zeroed, so it is
  // recomputed over a copy with them cleared.
  uint8_t copy[kSector];
  std::memcpy(copy, header, kSector);
  std::memset(copy + 16, 0, 4);
  return Crc32(copy, headerSize) == Load32(header + 16);
}

// With warnOnly, a checksum mismatch is only warned about and the entries are still listed. A
// failed read or allocation returns false either way. For example, 128 entries of 128 bytes make
// 16,384 bytes, read as 32 sectors.
bool CTableReader::ReadGptEntries(const uint8_t* header, uint32_t sectorBytes, bool warnOnly) {
  const uint32_t entrySize = Load32(header + 84);
  const uint32_t entryCount = Load32(header + 80);
  const uint64_t arrayLba = Load64(header + 72);
  const uint32_t per = sectorBytes / kSector;
  const uint32_t arrayBytes = entrySize * entryCount;  // bounded by the header check
  const uint32_t sectors = (arrayBytes + kSector - 1) / kSector;
  if (arrayLba > UINT64_MAX / per - sectors) return false;
  std::vector<uint8_t> array;
  try {
    array.assign(static_cast<size_t>(sectors) * kSector, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!m_read(arrayLba * per, sectors, array.data())) return false;
  if (Crc32(array.data(), arrayBytes) != Load32(header + 88)) {
    if (!warnOnly) return false;
    Warn("the GPT partition entries fail their checksum");
  }
  // This is the highest last LBA whose byte end, (last + 1) × sectorBytes, still fits in 64 bits,
  // so neither the offset nor the length below can overflow.
  const uint64_t maxLba = UINT64_MAX / sectorBytes - 1;
  for (uint32_t i = 0; i < entryCount; ++i) {
    const uint8_t* entry = array.data() + static_cast<size_t>(i) * entrySize;
    static const uint8_t kUnused[16] = {};
    if (std::memcmp(entry, kUnused, 16) == 0) continue;
    // First and last are inclusive. On 512-byte sectors, 2048 to 4095 gives 2048 sectors: 1 MiB
    // starting at byte 1,048,576.
    const uint64_t first = Load64(entry + 32);
    const uint64_t last = Load64(entry + 40);
    if (first > last || last > maxLba) {
      Warn("GPT entry " + Number(i + 1) + " has an impossible extent and is left out");
      continue;
    }
    Add(first * sectorBytes, (last - first + 1) * sectorBytes, false, 0, GptTypeName(entry));
  }
  return true;
}

// The primary header first; when it or its array is damaged, the backup at
// the disk's last sector (or where the primary says it is).
bool CTableReader::ReadGpt(uint32_t sectorBytes) {
  *m_table = PartitionTable();
  uint8_t header[kSector];
  // ReadGpt clears the table first, so warnings from an attempt at another sector size are
  // dropped; the primary header sits at LBA 1.
  const bool primaryOk = ReadGptHeader(1, sectorBytes, header);
  if (primaryOk) {
    m_table->scheme = kSchemeGpt;
    m_table->sectorBytes = sectorBytes;
    if (ReadGptEntries(header, sectorBytes, false)) return true;
  }
  std::vector<uint64_t> backups;
  if (primaryOk) backups.push_back(Load64(header + 32));
  // A 1 MiB disk with 512-byte sectors gives 2047. A size of 0 makes this wrap, but the size test
  // on the next line keeps that value out of the list.
  const uint64_t lastLba = m_diskBytes / sectorBytes - 1;
  if (m_diskBytes >= 2ull * sectorBytes && (backups.empty() || backups[0] != lastLba)) backups.push_back(lastLba);
  uint8_t backup[kSector];
  for (uint64_t lba : backups) {
    if (lba < 2 || !ReadGptHeader(lba, sectorBytes, backup)) continue;
    m_table->scheme = kSchemeGpt;
    m_table->sectorBytes = sectorBytes;
    Warn("the primary GPT is damaged; the backup at sector " + Number(lba) + " is read instead");
    // Backup entries are read with warnOnly. If the read fails, the next candidate is tried and
    // the warning above remains.
    if (ReadGptEntries(backup, sectorBytes, true)) return true;
  }
  // Reaching here with a valid primary header means its array failed the strict read. It is read
  // once more with warnOnly, and true is returned whatever that read yields.
  if (!primaryOk) return false;
  Warn("no backup GPT could be read");
  ReadGptEntries(header, sectorBytes, true);
  return true;
}

}  // namespace

// Table-driven CRC-32 with the reflected polynomial, starting from all ones and inverted at the
// end. The 256-entry table is built once, by a function-local static's initialiser, on the first
// call.
uint32_t Crc32(const uint8_t* bytes, size_t length) {
  static uint32_t table[256];
  static const bool ready = [] {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return true;
  }();
  (void)ready;
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The table is emptied first, so a false return leaves nothing behind. Sector 0 must read and pass
// LooksLikeMbr, or neither scheme is tried.
bool ReadPartitionTable(const DiskSectorReader& read, uint64_t diskBytes, PartitionTable* table) {
  *table = PartitionTable();
  uint8_t mbr[kSector];
  if (!read(0, 1, mbr) || !LooksLikeMbr(mbr)) return false;
  CTableReader reader(read, diskBytes, table);
  bool protective = false;
  for (int slot = 0; slot < 4; ++slot) protective = protective || ReadSlot(mbr, slot).type == kTypeGptProtective;
  if (protective) {
    // Disks with 4096-byte logical sectors keep the header at byte 4096.
    if (reader.ReadGpt(kSector) || reader.ReadGpt(4096)) return true;
    *table = PartitionTable();
    // The table is cleared before this message, so warnings from the failed GPT attempts
    // disappear. ReadMbr then adds the non-protective slots after the message.
    table->warnings.push_back("the MBR announces a GPT that cannot be read; the MBR's own entries are listed");
  }
  return reader.ReadMbr(mbr);
}

}  // namespace restavo
