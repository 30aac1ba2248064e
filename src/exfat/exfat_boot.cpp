/*
 * Turns an exFAT boot sector into an ExfatGeometry, rejecting fields that would put the FAT, the
 * cluster heap or the root directory where they cannot be. It also checks a boot region against
 * its twelfth sector, every 32-bit word of which must repeat ExfatBootChecksum.
 */
#include "exfat/exfat_boot.h"

#include <cstring>

#include "exfat/exfat_bytes.h"

namespace restavo {

namespace {

constexpr size_t kBootSize = 512;
constexpr uint32_t kMinSectorShift = 9;
constexpr uint32_t kMaxSectorShift = 12;
// The format limits a cluster to 32 MiB.
constexpr uint32_t kMaxClusterShift = 25;
// Cluster numbers 0 and 1 do not exist and the top values mark bad and end.
constexpr uint32_t kMaxClusterCount = 0xFFFFFFF5u;

}  // namespace

bool HasExfatSignature(const uint8_t* sector512) {
  return sector512 != nullptr && std::memcmp(sector512 + 3, "EXFAT   ", 8) == 0;
}

bool ParseExfatBootSector(const uint8_t* boot, ExfatGeometry* geometry) {
  if (!HasExfatSignature(boot) || geometry == nullptr) return false;
  const uint32_t sectorShift = FatLoad8(boot, kBootSize, 108);
  const uint32_t clusterShift = FatLoad8(boot, kBootSize, 109);
  if (sectorShift < kMinSectorShift || sectorShift > kMaxSectorShift) return false;
  // Example: 4096-byte sectors (shift 12) allow a cluster shift of at most 13, which is 32 MiB per
  // cluster.
  if (sectorShift + clusterShift > kMaxClusterShift) return false;
  ExfatGeometry g{};
  g.bytesPerSector = 1u << sectorShift;
  g.sectorsPerCluster = 1u << clusterShift;
  g.volumeSectors = ExfatLoad64(boot, kBootSize, 72);
  g.fatOffset = FatLoad32(boot, kBootSize, 80);
  g.fatLength = FatLoad32(boot, kBootSize, 84);
  g.clusterHeapOffset = FatLoad32(boot, kBootSize, 88);
  g.clusterCount = FatLoad32(boot, kBootSize, 92);
  g.rootCluster = FatLoad32(boot, kBootSize, 96);
  const uint32_t bootRegions = 2 * kExfatBootRegionSectors;
  // The main and backup boot regions take the first 24 sectors, so the FAT can start no earlier.
  if (g.fatOffset < bootRegions || g.fatLength == 0) return false;
  if (g.clusterHeapOffset < static_cast<uint64_t>(g.fatOffset) + g.fatLength) return false;
  if (g.clusterCount == 0 || g.clusterCount > kMaxClusterCount) return false;
  // Four bytes of table per cluster, clusters 0 and 1 included.
  if ((static_cast<uint64_t>(g.clusterCount) + 2) * 4 > static_cast<uint64_t>(g.fatLength) * g.bytesPerSector)
    return false;
  // The cluster shift counts sectors, so 1000 clusters of 8 sectors from sector 2048 end at 10048,
  // which must not pass the volume's length.
  const uint64_t heapEnd = g.clusterHeapOffset + (static_cast<uint64_t>(g.clusterCount) << clusterShift);
  if (g.volumeSectors == 0 || heapEnd > g.volumeSectors) return false;
  // Valid root clusters run from 2 to clusterCount + 1; the caller's geometry is written only
  // after this last check.
  if (g.rootCluster < 2 || g.rootCluster - 2 >= g.clusterCount) return false;
  *geometry = g;
  return true;
}

uint32_t ExfatBootChecksum(const uint8_t* region, uint32_t bytesPerSector) {
  uint32_t checksum = 0;
  const size_t length = static_cast<size_t>(bytesPerSector) * (kExfatBootRegionSectors - 1);
  for (size_t i = 0; i < length; ++i) {
    if (i == 106 || i == 107 || i == 112) continue;
    // Rotate right by one, then add the byte: a checksum of 1 followed by byte 0x10 gives
    // 0x80000010.
    checksum = ((checksum & 1) ? 0x80000000u : 0) + (checksum >> 1) + region[i];
  }
  return checksum;
}

bool IsValidExfatBootRegion(const uint8_t* region, uint32_t bytesPerSector) {
  if (region == nullptr || bytesPerSector < 4) return false;
  const uint32_t checksum = ExfatBootChecksum(region, bytesPerSector);
  const uint8_t* sector = region + static_cast<size_t>(bytesPerSector) * (kExfatBootRegionSectors - 1);
  // A 512-byte sector holds 128 copies, all of which must match; the rejection of sectors under 4
  // bytes guarantees that at least one is compared.
  for (uint32_t offset = 0; offset + 4 <= bytesPerSector; offset += 4)
    if (FatLoad32(sector, bytesPerSector, offset) != checksum) return false;
  return true;
}

}  // namespace restavo
