// The exFAT boot region: the main boot sector's fields, and the checksum
// sector that closes each of the two boot regions (main at sector 0, backup
// at sector 12).
#pragma once

#include <cstdint>

namespace restavo {

constexpr uint32_t kExfatBootRegionSectors = 12;  // boot, 8 extended, OEM, reserved, checksum
constexpr uint32_t kExfatBackupBootSector = 12;

struct ExfatGeometry {
  uint32_t bytesPerSector;
  uint32_t sectorsPerCluster;
  uint64_t volumeSectors;
  uint32_t fatOffset;        // sectors
  uint32_t fatLength;        // sectors
  uint32_t clusterHeapOffset;  // sectors
  uint32_t clusterCount;
  uint32_t rootCluster;
};

// True when the first bytes of a boot sector carry the exFAT signature.
bool HasExfatSignature(const uint8_t* sector512);

// Reads the geometry of an exFAT boot sector (at least 512 bytes). False when
// the signature is missing or the fields describe no exFAT volume: sector
// shift outside 9..12, cluster shift past 25 bytes in all, FAT or cluster
// heap overlapping the boot regions or running past the volume, fewer than one
// cluster, or a root cluster outside the heap.
bool ParseExfatBootSector(const uint8_t* sector512, ExfatGeometry* geometry);

// The boot checksum of the first 11 sectors of a region (`region` holds
// 11 * bytesPerSector bytes); the volume flags and percent-in-use bytes of
// the boot sector are left out, as they change without the checksum.
uint32_t ExfatBootChecksum(const uint8_t* region, uint32_t bytesPerSector);

// True when `region` (12 sectors) is a boot region whose checksum sector
// repeats the checksum of the 11 sectors before it.
bool IsValidExfatBootRegion(const uint8_t* region, uint32_t bytesPerSector);

}  // namespace restavo
