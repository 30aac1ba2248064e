/*
 * Open checks sector 0 for the NTFS signature and a usable geometry, then sets the real sector and
 * cluster sizes. It binds the MFT record reader and reads the MFT's own record, through which
 * every later record is read. A failure at that point is shown to the user. The cluster bitmap is
 * built lazily and cached until the next Open.
 */
#include "ntfs/ntfs_volume.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ntfs/le_bytes.h"
#include "ntfs/ntfs_layout.h"
#include "platform/result_codes.h"
#include "platform/user_prompt.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kBootSectorBytes = 512;
constexpr uint32_t kOemOffset = 3;
constexpr uint32_t kBytesPerSectorOffset = 11;
constexpr uint32_t kSectorsPerClusterOffset = 13;
constexpr uint32_t kMftClusterOffset = 48;
// Upper bound on bytes per cluster accepted by GeometryIsPlausible.
constexpr uint32_t kMaxClusterBytes = 512 * 1024;
constexpr uint32_t kMftReadAhead = 1024 * 1024;

// Zero is excluded; for other values, clearing the lowest set bit leaves zero only for a single
// bit.
bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

CNtfsVolume::CNtfsVolume() : m_mftRecord(nullptr) { std::memset(m_bootSector, 0, sizeof(m_bootSector)); }

CNtfsVolume::~CNtfsVolume() = default;

uint64_t CNtfsVolume::MftCluster() const { return LoadU64(m_bootSector + kMftClusterOffset); }

const CNtfsClusterBitmap* CNtfsVolume::ClusterBitmap() {
  // The flag is set before loading, so a bitmap that fails to load is not retried and null is
  // returned until the next Open.
  if (!m_clusterBitmapRead) {
    m_clusterBitmapRead = true;
    std::unique_ptr<CNtfsClusterBitmap> bitmap(new CNtfsClusterBitmap);
    if (bitmap->Load(this)) m_clusterBitmap = std::move(bitmap);
  }
  return m_clusterBitmap.get();
}

bool CNtfsVolume::GeometryIsPlausible(uint32_t bytesPerSector, uint32_t sectorsPerCluster) {
  if (!IsPowerOfTwo(bytesPerSector) || bytesPerSector < 256 || bytesPerSector > 4096) return false;
  if (!IsPowerOfTwo(sectorsPerCluster)) return false;
  // Multiplied in 64 bits: 4096 × 128 = 524288 passes exactly, 4096 × 256 fails.
  return static_cast<uint64_t>(bytesPerSector) * sectorsPerCluster <= kMaxClusterBytes;
}

bool CNtfsVolume::Open(char driveLetter) {
  // Drops the previous volume's bitmap so it cannot be answered for this one.
  m_clusterBitmap.reset();
  m_clusterBitmapRead = false;
  if (!CDiskVolume::Open(driveLetter)) return false;
  // The real sector size is not known until the boot sector is read, so sector 0 is read at 512
  // bytes.
  SetBytesPerSector(kBootSectorBytes);
  uint32_t error = 0;
  if (ReadSectors(0, m_bootSector, &error, 1) != 1) return false;
  if (LoadU32(m_bootSector + kOemOffset) != kSignatureNtfs) return false;
  const uint32_t bytesPerSector = LoadU16(m_bootSector + kBytesPerSectorOffset);
  // Sectors per cluster is a single byte, so at most 128 can pass the power-of-two check.
  const uint32_t sectorsPerCluster = m_bootSector[kSectorsPerClusterOffset];
  // A geometry without a power-of-two cluster has no shift to read by.
  if (!GeometryIsPlausible(bytesPerSector, sectorsPerCluster)) return false;
  SetBytesPerSector(bytesPerSector);
  m_sectorsPerCluster = sectorsPerCluster;
  SetBytesPerCluster(bytesPerSector * sectorsPerCluster);
  m_fsType = kFsNtfs;

  m_mftRecord.Bind(this);
  m_mftRecord.EnableReadAhead(kMftReadAhead);
  // The boot sector gives the MFT's position as a cluster; for example, cluster 786432 with 8
  // sectors per cluster is sector 6291456.
  const uint64_t mftSector = static_cast<uint64_t>(m_sectorsPerCluster) * MftCluster();
  const uint32_t result = m_mftRecord.ReadFromSector(mftSector);
  if (Succeeded(result)) {
    // The MFT's own record lies at the start of the MFT data.
    m_mftRecord.SetMftOffset(0);
    return true;
  }
  char text[160];
  std::snprintf(text, sizeof(text), "File record read error: %x\n MFT: 0x%016" PRIx64 "  Cluster: %x",
                result, mftSector, m_bytesPerCluster);
  UserPrompt().ShowMessage(text, nullptr, MB_ICONERROR | MB_OK);
  return false;
}

}  // namespace restavo
