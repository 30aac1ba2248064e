// The allocation bitmap: one bit per cluster of the heap, set while a live
// file or folder holds the cluster. Loaded whole at Open (a 2 TiB volume of
// 32 KiB clusters needs 8 MiB).
#pragma once

#include <cstdint>
#include <vector>

namespace restavo {

class CExfatVolume;

class CExfatBitmap {
 public:
  // Reads `bytes` of bitmap from `firstCluster` on, following the table and,
  // where it does not link, the next cluster. False when it cannot be read
  // whole; the bitmap is empty then (Known() false).
  bool Load(CExfatVolume* volume, uint32_t firstCluster, uint64_t bytes);

  bool Known() const { return !m_bits.empty(); }
  // True for a cluster a live file holds; clusters outside the heap count as
  // in use (nothing may be taken from there). Without a bitmap every cluster
  // of the heap counts as free: nothing tells otherwise.
  bool InUse(uint32_t cluster) const;
  // The first free cluster after `cluster`, 0 when there is none.
  uint32_t NextFree(uint32_t cluster) const;

 private:
  std::vector<uint8_t> m_bits;
  uint32_t m_clusterCount = 0;
};

}  // namespace restavo
