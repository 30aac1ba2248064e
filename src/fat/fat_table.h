// CFatTable: reads allocation-table entries of the first FAT copy through a
// small sector cache, so that walking a chain does not read a sector per link.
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

  int32_t FatType() const { return m_fatType; }
  // Device reads made so far (a cached sector costs none).
  uint64_t DeviceReads() const { return m_deviceReads; }

 private:
  bool LoadSectors(uint32_t index);

  CDiskVolume* m_volume;
  uint32_t m_bytesPerSector;
  uint32_t m_firstFatSector;
  uint32_t m_fatSectors;
  int32_t m_fatType;
  std::vector<uint8_t> m_buffer;  // the cached sectors; allocated on first use
  int64_t m_cachedIndex;          // first cached sector, counted from the first FAT sector; -1 when empty
  uint32_t m_cachedCount;         // sectors held in m_buffer
  uint64_t m_deviceReads;
};

}  // namespace restavo
