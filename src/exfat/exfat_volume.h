// CExfatVolume: the exFAT engine, beside the FAT and NTFS ones. Open reads
// the main boot region (the backup one when the main one fails its checksum),
// the geometry and the allocation bitmap; Scan walks the directory tree's
// entry sets into the catalogue; Recover writes one file, contiguous
// (NoFatChain) or along its chain and then the free clusters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "exfat/exfat_bitmap.h"
#include "exfat/exfat_boot.h"
#include "fat/fat_table.h"
#include "volume/disk_volume.h"

namespace restavo {

// True when a boot sector shows exFAT with a geometry Open would take (the
// checksum sector is checked by Open, which reads the whole region).
bool IsAcceptableExfatBootSector(const uint8_t* sector512);

class CExfatVolume : public CDiskVolume {
 public:
  CExfatVolume();
  ~CExfatVolume() override;

  bool Open(char driveLetter) override;
  uint32_t Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                CTreeControl* tree, const CurrentItem* currentItem,
                CCriticalSection* catalogueLock, CMessageTarget* progress) override;
  bool Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t sizeHigh,
               const char* outputPath, bool recoverStreams, CRecoverJob* job) override;

  // True when Open found the main boot region damaged and used the backup.
  bool UsedBackupBootRegion() const { return m_usedBackup; }
  const ExfatGeometry& Geometry() const { return m_geometry; }
  uint32_t ClusterCount() const { return m_geometry.clusterCount; }
  uint32_t RootCluster() const { return m_geometry.rootCluster; }
  bool IsHeapCluster(uint32_t cluster) const { return cluster >= 2 && cluster - 2 < m_geometry.clusterCount; }
  uint64_t ClusterToSector(uint32_t cluster) const;
  // The cluster the table links `cluster` to, 0 when it links to none in the
  // heap (free, end of chain, bad, or out of range).
  uint32_t NextInChain(uint32_t cluster);
  const CExfatBitmap& Bitmap() const { return m_bitmap; }

 private:
  // Clusters a recovery read ahead of the one it asked for.
  struct CReadAhead {
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;
  };
  bool ReadFileCluster(uint32_t cluster, uint64_t clustersWanted, CReadAhead* ahead, uint8_t* out);
  bool ReadBootRegion(uint64_t firstSector, uint32_t sectorShift, ExfatGeometry* geometry);
  bool LoadBitmap();

  ExfatGeometry m_geometry;
  bool m_usedBackup;
  std::unique_ptr<CFatTable> m_fatTable;
  CExfatBitmap m_bitmap;
};

}  // namespace restavo
