// Reads clusters for a recovery. Files usually lie in runs of neighbouring
// clusters, so one device read fetches the clusters after the one asked for
// (as many as the file can still need); a later request that falls in that
// window costs no read. A failed bulk read falls back to the single cluster,
// so a bad sector further on fails only the cluster that holds it; the rest
// of that range is then read cluster by cluster, not in bulk again (each
// failing read can take seconds on a failing disk).
#pragma once

#include <cstdint>
#include <vector>

namespace restavo {

class CFatVolume;

class CFatClusterReader {
 public:
  explicit CFatClusterReader(CFatVolume* volume, uint32_t windowBytes = 1u << 18);

  // Makes the buffer; false without memory.
  bool Allocate();
  // The bytes of `cluster` (first sector `sector`), or null when it cannot be
  // read. `clustersWanted` bounds the read-ahead (at least 1).
  const uint8_t* Read(uint32_t cluster, uint64_t sector, uint32_t clustersWanted);

 private:
  CFatVolume* m_volume;
  uint32_t m_windowClusters;
  std::vector<uint8_t> m_buffer;
  uint32_t m_firstCluster;  // first cluster held; meaningful while m_heldClusters > 0
  uint32_t m_heldClusters;
  uint32_t m_failedFirst = 0;  // the last bulk read that failed
  uint32_t m_failedCount = 0;
};

}  // namespace restavo
