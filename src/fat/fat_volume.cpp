/*
 * Derives FAT geometry from a boot sector and opens a FAT volume with it. DeriveFatGeometry checks
 * the fields, picks FAT12, 16 or 32 from the count of whole data clusters, and computes where the
 * tables and data lie. Open reads sector 0, runs that derivation, copies the result into the
 * members and only then builds the CFatTable. Several accessors reread fields straight from the
 * stored boot sector.
 */
#include "fat/fat_volume.h"

#include <cstring>
#include <new>

#include "fat/fat_bytes.h"

namespace restavo {

namespace {

constexpr size_t kBootSize = 512;

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

bool DeriveFatGeometry(const uint8_t* boot, FatGeometry* g) {
  if (boot == nullptr || g == nullptr) return false;
  // An NTFS boot sector is turned away before its fields are taken as FAT fields.
  if (std::memcmp(boot + 3, "NTFS", 4) == 0) return false;
  FatGeometry out{};
  out.bytesPerSector = FatLoad16(boot, kBootSize, 11);
  out.sectorsPerCluster = FatLoad8(boot, kBootSize, 13);
  out.reservedSectors = FatLoad16(boot, kBootSize, 14);
  out.fatCount = FatLoad8(boot, kBootSize, 16);
  out.rootEntryCount = FatLoad16(boot, kBootSize, 17);
  const uint32_t total16 = FatLoad16(boot, kBootSize, 19);
  const uint32_t fatSize16 = FatLoad16(boot, kBootSize, 22);
  const uint32_t total32 = FatLoad32(boot, kBootSize, 32);
  const uint32_t fatSize32 = FatLoad32(boot, kBootSize, 36);
  // The 16-bit sector count wins when nonzero; the 32-bit count is used only when it is 0.
  out.totalSectors = total16 != 0 ? total16 : total32;

  // Zero sizes divide by zero below; other sizes no FAT volume has would make
  // every sector and cluster position wrong.
  if (!IsPowerOfTwo(out.bytesPerSector) || out.bytesPerSector < 128 || out.bytesPerSector > 32768) return false;
  if (!IsPowerOfTwo(out.sectorsPerCluster)) return false;
  if (out.reservedSectors == 0 || out.fatCount == 0 || out.totalSectors == 0) return false;

  // Preliminary geometry, from which the type is decided.
  const uint64_t prelimFatSize = fatSize16 != 0 ? fatSize16 : fatSize32;
  // Root entries take 32 bytes each, rounded up to whole sectors: 512 entries in 512-byte sectors
  // take 32.
  const uint64_t prelimRootSectors =
      (static_cast<uint64_t>(out.rootEntryCount) * 32 + out.bytesPerSector - 1) / out.bytesPerSector;
  const uint64_t prelimFirstData = prelimRootSectors + out.fatCount * prelimFatSize + out.reservedSectors;
  if (prelimFatSize == 0 || prelimFirstData >= out.totalSectors) return false;
  const uint32_t prelimData = static_cast<uint32_t>(out.totalSectors - prelimFirstData);
  // The cluster count rounds a partial last cluster up, while the type below counts only whole
  // clusters.
  out.clusterCount = static_cast<uint32_t>(
      (static_cast<uint64_t>(prelimData) + out.sectorsPerCluster - 1) / out.sectorsPerCluster);
  const uint32_t wholeClusters = prelimData / out.sectorsPerCluster;
  // Example: 512-byte sectors, 8 per cluster, 32 reserved, 2 FATs of 1000 sectors, no root entries
  // and 1,000,000 sectors give first data sector 2032, 997,968 data sectors and 124,746 whole
  // clusters, so FAT32.
  out.fatType = wholeClusters < 4085 ? 12 : (wholeClusters < 65525 ? 16 : 32);

  // Final geometry for that type.
  out.fatSectors = out.fatType == 32 && fatSize16 == 0 ? fatSize32 : fatSize16;
  out.rootDirSectors = out.fatType == 32 ? 0 : static_cast<uint32_t>(prelimRootSectors);
  const uint64_t firstData =
      static_cast<uint64_t>(out.fatSectors) * out.fatCount + out.rootDirSectors + out.reservedSectors;
  // A FAT12/16 volume sized by a 32-bit FAT field alone has no usable table.
  if (out.fatSectors == 0 || firstData >= out.totalSectors) return false;
  out.firstDataSector = static_cast<uint32_t>(firstData);
  out.dataSectors = out.totalSectors - out.firstDataSector;
  *g = out;
  return true;
}

bool IsAcceptableFatBootSector(const uint8_t* sector512) {
  FatGeometry geometry;
  return DeriveFatGeometry(sector512, &geometry);
}

// The defaults describe no volume: zero geometry, type 32, m_nextId at 1 and a zeroed boot sector
// for the Boot accessors.
CFatVolume::CFatVolume()
    : m_fatType(32),
      m_firstFatSector(0),
      m_fatSectors(0),
      m_firstDataSector(0),
      m_dataSectors(0),
      m_clusterCount(0),
      m_nextId(1) {
  std::memset(m_bootSector, 0, sizeof(m_bootSector));
}

CFatVolume::~CFatVolume() = default;

uint16_t CFatVolume::BootWord(uint32_t offset) const { return FatLoad16(m_bootSector, kBootSize, offset); }
uint32_t CFatVolume::BootDword(uint32_t offset) const { return FatLoad32(m_bootSector, kBootSize, offset); }

bool CFatVolume::Open(char driveLetter) {
  // Whatever a failed Open leaves, nothing may follow the previous volume's table.
  m_fatTable.reset();
  if (!CDiskVolume::Open(driveLetter)) return false;
  SetBytesPerSector(512);
  uint32_t error = 0;
  if (ReadSectors(0, m_bootSector, &error, 1) != 1) return false;
  if (std::memcmp(m_bootSector + 3, "NTFS", 4) == 0) return false;

  FatGeometry g;
  if (!DeriveFatGeometry(m_bootSector, &g)) {
    // Leave the defaults in place: nothing may use a geometry this sector declares.
    SetBytesPerSector(512);
    return false;
  }
  m_fsType = kFsFat;
  m_sectorsPerCluster = g.sectorsPerCluster;
  m_fatType = g.fatType;
  SetBytesPerSector(g.bytesPerSector);
  SetBytesPerCluster(g.bytesPerSector * g.sectorsPerCluster);
  m_firstFatSector = g.reservedSectors;
  m_fatSectors = g.fatSectors;
  m_firstDataSector = g.firstDataSector;
  m_dataSectors = g.dataSectors;
  m_clusterCount = g.clusterCount;

  // With nothrow allocation, a failure leaves m_fatTable null and Open returns false instead of
  // throwing.
  m_fatTable.reset(new (std::nothrow)
                       CFatTable(this, m_bytesPerSector, m_firstFatSector, m_fatSectors, m_fatType));
  return m_fatTable != nullptr;
}

uint32_t CFatVolume::GetRootDirSectors() const {
  // Zero on FAT32, and when the sector size is 0, which would otherwise divide by zero.
  if (m_fatType == 32 || m_bytesPerSector == 0) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(BootWord(17)) * 32 + m_bytesPerSector - 1) /
                               m_bytesPerSector);
}

uint32_t CFatVolume::GetRootDirFirstSector() const {
  if (m_fatType == 32) return 0;
  // The fixed root directory follows the reserved sectors and every FAT copy, sized here by the
  // 16-bit field alone.
  return static_cast<uint32_t>(BootWord(22)) * BootByte(16) + BootWord(14);
}

uint32_t CFatVolume::GetRootCluster() const { return m_fatType == 32 ? BootDword(44) : 0; }

uint32_t CFatVolume::GetTotalSectors() const {
  const uint32_t total16 = BootWord(19);
  return total16 != 0 ? total16 : BootDword(32);
}

// Keeps 12, 16 or 28 bits; any type but 12 and 16 gets the 28-bit mask.
void CFatVolume::MaskCluster(uint32_t* cluster) const {
  switch (m_fatType) {
    case 12: *cluster &= 0x0FFFu; break;
    case 16: *cluster &= 0xFFFFu; break;
    default: *cluster &= 0x0FFFFFFFu; break;
  }
}

// Data clusters count from 2, so cluster 5 with 8 sectors per cluster starts 24 sectors into the
// data area.
uint64_t CFatVolume::ClusterToSector(uint32_t cluster) const {
  if (cluster < 2) return m_firstDataSector;
  return m_firstDataSector + static_cast<uint64_t>(m_sectorsPerCluster) * (cluster - 2);
}

}  // namespace restavo
