// CFatTable: reads allocation-table entries of the first FAT copy through a
// cache of a few large windows of the table, so that a scan or a chain walk
// reads the table in a few big pieces instead of a sector per link (a table
// of up to kWindows * kWindowBytes is read once). The cache is bounded
// whatever the boot sector claims, and a window is no larger than the table.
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
  // cannot make it allocate more. A FAT32 table of a 32 GiB volume with
  // 32 KiB clusters is 4 MiB.
  static constexpr uint32_t kWindowBytes = 1u << 20;
  static constexpr int kWindows = 4;

  int32_t FatType() const { return m_fatType; }
  // Device reads made so far (a cached sector costs none).
  uint64_t DeviceReads() const { return m_deviceReads; }

 private:
  struct Window {
    int64_t first = -1;  // first sector held, counted from the first FAT sector; -1 when empty
    uint32_t count = 0;  // sectors whose entries may be taken (FAT12 holds one more)
    uint64_t lastUse = 0;
    std::vector<uint8_t> bytes;  // allocated on first use
  };

  Window* Find(uint32_t index);
  Window* LoadWindow(uint32_t index);
  bool LoadSingleSector(Window* window, uint32_t index);

  CDiskVolume* m_volume;
  uint32_t m_bytesPerSector;
  uint32_t m_firstFatSector;
  uint32_t m_fatSectors;
  int32_t m_fatType;
  uint32_t m_windowSectors;       // table sectors per window (a window holds one more for FAT12)
  Window m_windows[kWindows];
  uint64_t m_clock;
  int64_t m_failedWindow;         // a window whose bulk read failed: read sector by sector there
  uint64_t m_deviceReads;
};

}  // namespace restavo
