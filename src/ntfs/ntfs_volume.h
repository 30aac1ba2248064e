// CNtfsVolume: the NTFS engine behind the volume interface. Open checks the
// boot sector and reads the MFT's own record, through whose data every other
// record is then read; Scan walks the MFT into the catalogue; Recover writes a
// catalogued file's streams out.
#pragma once

#include <cstdint>
#include <memory>

#include "ntfs/file_record.h"
#include "ntfs/ntfs_cluster_bitmap.h"
#include "volume/disk_volume.h"

namespace restavo {

class CNtfsVolume : public CDiskVolume {
 public:
  CNtfsVolume();
  ~CNtfsVolume() override;

  bool Open(char driveLetter) override;
  uint32_t Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                CTreeControl* tree, const CurrentItem* currentItem, CCriticalSection* catalogueLock,
                CMessageTarget* progress) override;
  bool Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t sizeHigh,
               const char* outputPath, bool recoverStreams, CRecoverJob* job) override;

  CMftRecord& MftRecord() { return m_mftRecord; }
  const uint8_t* BootSector() const { return m_bootSector; }
  // The boot sector's cluster number of the MFT's first cluster.
  uint64_t MftCluster() const;

  // The cluster bitmap, read on first use (null when it cannot be read).
  const CNtfsClusterBitmap* ClusterBitmap();

  // Whether a boot sector's geometry is one the engine can read: sectors of
  // 256..4096 bytes and clusters of a power-of-two count of them, up to 512 KiB.
  static bool GeometryIsPlausible(uint32_t bytesPerSector, uint32_t sectorsPerCluster);

 private:
  uint8_t m_bootSector[512];
  CMftRecord m_mftRecord;
  std::unique_ptr<CNtfsClusterBitmap> m_clusterBitmap;
  bool m_clusterBitmapRead = false;
};

}  // namespace restavo
