#include "exfat/exfat_volume.h"

#include <new>
#include <vector>

#include "diagnostics/debug_log.h"
#include "exfat/exfat_bytes.h"
#include "exfat/exfat_entry_set.h"

namespace restavo {

namespace {

constexpr uint32_t kMinSectorShift = 9;
constexpr uint32_t kMaxSectorShift = 12;
// The bitmap entry is among the root's first entries; a root this long that
// has none is not searched further.
constexpr uint32_t kBitmapSearchClusters = 64;

}  // namespace

bool IsAcceptableExfatBootSector(const uint8_t* sector512) {
  ExfatGeometry geometry;
  return ParseExfatBootSector(sector512, &geometry);
}

CExfatVolume::CExfatVolume() : m_geometry(), m_usedBackup(false) {}

CExfatVolume::~CExfatVolume() = default;

uint64_t CExfatVolume::ClusterToSector(uint32_t cluster) const {
  const uint32_t index = cluster >= 2 ? cluster - 2 : 0;
  return m_geometry.clusterHeapOffset + static_cast<uint64_t>(index) * m_geometry.sectorsPerCluster;
}

uint32_t CExfatVolume::NextInChain(uint32_t cluster) {
  if (m_fatTable == nullptr || !IsHeapCluster(cluster)) return 0;
  uint32_t next = 0;
  m_fatTable->GetFatEntry(cluster, &next);  // a failed read leaves 0: no link
  return IsHeapCluster(next) ? next : 0;
}

// Reads the 12 sectors of a boot region at sector size 1 << sectorShift and
// takes its geometry when the checksum holds and the sector size agrees.
bool CExfatVolume::ReadBootRegion(uint64_t firstSector, uint32_t sectorShift, ExfatGeometry* geometry) {
  const uint32_t bytesPerSector = 1u << sectorShift;
  SetBytesPerSector(bytesPerSector);
  std::vector<uint8_t> region;
  try {
    region.resize(static_cast<size_t>(bytesPerSector) * kExfatBootRegionSectors);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t error = 0;
  if (ReadSectors(firstSector, region.data(), &error, kExfatBootRegionSectors) != kExfatBootRegionSectors)
    return false;
  ExfatGeometry g;
  if (!ParseExfatBootSector(region.data(), &g) || g.bytesPerSector != bytesPerSector) return false;
  if (!IsValidExfatBootRegion(region.data(), bytesPerSector)) return false;
  *geometry = g;
  return true;
}

bool CExfatVolume::Open(char driveLetter) {
  m_fatTable.reset();
  m_bitmap = CExfatBitmap();
  m_usedBackup = false;
  if (!CDiskVolume::Open(driveLetter)) return false;

  // The main region declares its own sector size; the backup region's place
  // depends on it, so a damaged main region leaves each size to be tried.
  ExfatGeometry g{};
  bool found = false;
  SetBytesPerSector(512);
  uint8_t first[512];
  uint32_t error = 0;
  if (ReadSectors(0, first, &error, 1) == 1 && ParseExfatBootSector(first, &g)) {
    uint32_t shift = kMinSectorShift;
    while ((1u << shift) != g.bytesPerSector) ++shift;
    found = ReadBootRegion(0, shift, &g);
  }
  for (uint32_t shift = kMinSectorShift; !found && shift <= kMaxSectorShift; ++shift) {
    found = ReadBootRegion(kExfatBackupBootSector, shift, &g);
    if (found) {
      m_usedBackup = true;
      g_debugLog.LogPrintf("exFAT main boot region damaged: using the backup region");
    }
  }
  if (!found) {
    SetBytesPerSector(512);
    return false;
  }

  m_geometry = g;
  m_fsType = kFsExfat;
  m_sectorsPerCluster = g.sectorsPerCluster;
  SetBytesPerSector(g.bytesPerSector);
  SetBytesPerCluster(g.bytesPerSector * g.sectorsPerCluster);
  // exFAT's table holds 32-bit entries; the FAT32 reader masks them to 28
  // bits, which keeps every link of a heap below 2^28 clusters intact and
  // reads the end and bad marks as FAT32's.
  m_fatTable.reset(new (std::nothrow) CFatTable(this, g.bytesPerSector, g.fatOffset, g.fatLength, 32));
  if (m_fatTable == nullptr) return false;
  if (!LoadBitmap()) g_debugLog.LogPrintf("exFAT allocation bitmap not found or unreadable");
  return true;
}

// Finds the allocation bitmap's entry in the root directory and loads it.
bool CExfatVolume::LoadBitmap() {
  std::vector<uint8_t> cluster;
  try {
    cluster.resize(m_bytesPerCluster);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t current = m_geometry.rootCluster;
  for (uint32_t read = 0; read < kBitmapSearchClusters && IsHeapCluster(current); ++read) {
    uint32_t error = 0;
    if (!ReadCluster(ClusterToSector(current), cluster.data(), &error)) return false;
    for (uint32_t offset = 0; offset + kExfatEntrySize <= m_bytesPerCluster; offset += kExfatEntrySize) {
      const uint8_t* entry = cluster.data() + offset;
      if (entry[0] == kExfatEndOfDirectory) return false;
      // The first bitmap is the one in use (a second exists only with two FATs).
      if (entry[0] == kExfatTypeBitmap && (entry[1] & 1) == 0)
        return m_bitmap.Load(this, FatLoad32(entry, kExfatEntrySize, 20), ExfatLoad64(entry, kExfatEntrySize, 24));
    }
    current = NextInChain(current);
  }
  return false;
}

}  // namespace restavo
