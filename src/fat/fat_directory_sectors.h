// The sectors of the data area that a scan has read as directory content, by
// cluster, so that the deep scan reads each such sector once and catalogues
// each entry once. Few clusters are directories, so the record is sparse.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace restavo {

class CFatDirectorySectors {
 public:
  explicit CFatDirectorySectors(uint32_t sectorsPerCluster);

  // Records sectors [first, first + count) of `cluster` as read.
  void Mark(uint32_t cluster, uint32_t first, uint32_t count);
  bool IsRead(uint32_t cluster, uint32_t sector) const;
  // True when no sector of `cluster` has been read.
  bool IsUntouched(uint32_t cluster) const { return m_clusters.find(cluster) == m_clusters.end(); }

  // The most sectors a cluster can have (a boot sector's one-byte count that
  // is a power of two).
  static constexpr uint32_t kMaxSectorsPerCluster = 128;

 private:
  using SectorBits = std::array<uint64_t, kMaxSectorsPerCluster / 64>;
  uint32_t m_sectorsPerCluster;
  std::unordered_map<uint32_t, SectorBits> m_clusters;
};

}  // namespace restavo
