// CFatVolume: the FAT12/16/32 engine. Open reads and checks the boot sector
// and derives the geometry; Scan walks the directory tree into the catalogue;
// Recover writes one file along its cluster chain, or along the free clusters
// that follow its start once the chain has been freed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fat/fat_table.h"
#include "volume/disk_volume.h"

namespace restavo {

class CFolderEntry;
struct CFatNameAccumulator;
struct CFatScanContext;

// The geometry a boot sector declares, as Open derives it.
struct FatGeometry {
  uint32_t bytesPerSector;
  uint32_t sectorsPerCluster;
  uint32_t reservedSectors;
  uint32_t fatCount;
  uint32_t rootEntryCount;
  uint32_t totalSectors;
  int32_t fatType;            // 12, 16 or 32
  uint32_t fatSectors;        // per FAT copy, for that type
  uint32_t rootDirSectors;    // 0 on FAT32
  uint32_t firstDataSector;
  uint32_t dataSectors;
  uint32_t clusterCount;      // data sectors / sectors per cluster, rounded up
};

// Derives the geometry of a 512-byte boot sector. False when the sector is
// NTFS's or declares a geometry no FAT volume can have: a sector size that is
// not a power of two from 128 to 32768, a cluster size that is 0 or not a power
// of two, no reserved sector, no FAT, an empty FAT, no sectors, or FATs and
// root directory reaching the end of the volume.
bool DeriveFatGeometry(const uint8_t* sector512, FatGeometry* geometry);

// True when `sector512` is a boot sector CFatVolume::Open accepts.
bool IsAcceptableFatBootSector(const uint8_t* sector512);

class CFatVolume : public CDiskVolume {
 public:
  CFatVolume();
  ~CFatVolume() override;

  bool Open(char driveLetter) override;
  uint32_t Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                CTreeControl* tree, const CurrentItem* currentItem,
                CCriticalSection* catalogueLock, CMessageTarget* progress) override;
  bool Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t sizeHigh,
               const char* outputPath, bool recoverStreams, CRecoverJob* job) override;

  uint32_t GetRootDirSectors() const;
  uint32_t GetRootDirFirstSector() const;
  uint32_t GetRootCluster() const;
  uint32_t GetTotalSectors() const;
  void MaskCluster(uint32_t* cluster) const;
  uint64_t ClusterToSector(uint32_t cluster) const;

  int32_t FatType() const { return m_fatType; }
  uint32_t FirstFatSector() const { return m_firstFatSector; }
  uint32_t FatSectors() const { return m_fatSectors; }
  uint32_t FirstDataSector() const { return m_firstDataSector; }
  uint32_t DataSectors() const { return m_dataSectors; }
  uint32_t ClusterCount() const { return m_clusterCount; }
  CFatTable* FatTable() const { return m_fatTable.get(); }
  const uint8_t* BootSector() const { return m_bootSector; }

  // Directory-entry rules, public so that they can be checked on their own.
  bool CheckEntry(const uint8_t* entry) const;
  static void AppendNamePiece(CFatNameAccumulator* accumulator, const uint16_t* characters, int count);

 private:
  friend class CFatScanner;

  uint16_t BootWord(uint32_t offset) const;
  uint32_t BootDword(uint32_t offset) const;
  uint8_t BootByte(uint32_t offset) const { return m_bootSector[offset]; }

  uint8_t m_bootSector[512];
  int32_t m_fatType;
  uint32_t m_firstFatSector;
  uint32_t m_fatSectors;
  uint32_t m_firstDataSector;
  uint32_t m_dataSectors;
  uint32_t m_clusterCount;
  std::unique_ptr<CFatTable> m_fatTable;
  uint32_t m_nextId;
};

}  // namespace restavo
