// CFatTable: reads allocation-table entries of the first FAT copy through a
// cache of one large window of the table, so that a scan or a chain walk reads
// the table in a few big pieces instead of a sector per link. The window is
// bounded whatever the boot sector claims, and no larger than the table.
#pragma once

#include <cstdint>
#include <vector>

namespace restavo {

class CDiskVolume;

class CFatTable {
 public:
  // `firstFatSector` is the first sector of FAT copy 0; `fatSectors` its size.
  CFatTable(CDiskVolume* volume, uint32_t bytesPerSector, uint32_t firstFatSector,
            uint32_t fatSectors, int32_t fatType);
  virtual ~CFatTable();
  CFatTable(const CFatTable&) = delete;
  CFatTable& operator=(const CFatTable&) = delete;

  // The entry of `cluster` in *value (0 first). False when the entry lies
  // beyond the table or its sector cannot be read; *value stays 0 then, which
  // the chain walkers take as the end of a chain or a freed cluster.
  bool GetFatEntry(uint32_t cluster, uint32_t* value);
  bool IsEndOfChain(uint32_t value) const;
  bool IsBadCluster(uint32_t value) const;

  // The most the cache holds, so that a hostile boot sector's table size
  // cannot make it allocate more (a FAT32 table of a 32 GiB volume is 4 MiB).
  static constexpr uint32_t kWindowBytes = 1u << 20;

  int32_t FatType() const { return m_fatType; }
  // Device reads made so far (a cached sector costs none).
  uint64_t DeviceReads() const { return m_deviceReads; }

 private:
  bool LoadWindow(uint32_t index);
  bool LoadSingleSector(uint32_t index);
  bool Holds(uint32_t index) const;

  CDiskVolume* m_volume;
  uint32_t m_bytesPerSector;
  uint32_t m_firstFatSector;
  uint32_t m_fatSectors;
  int32_t m_fatType;
  uint32_t m_windowSectors;       // table sectors per window (a window holds one more for FAT12)
  std::vector<uint8_t> m_buffer;  // the cached sectors; allocated on first use
  int64_t m_cachedIndex;          // first cached sector, counted from the first FAT sector; -1 when empty
  uint32_t m_cachedCount;         // sectors held in m_buffer
  int64_t m_failedWindow;         // a window whose bulk read failed: read sector by sector there
  uint64_t m_deviceReads;
};

}  // namespace restavo
