#include "fat/fat_directory_sectors.h"

#include <algorithm>
#include <new>

namespace restavo {

CFatDirectorySectors::CFatDirectorySectors(uint32_t sectorsPerCluster)
    : m_sectorsPerCluster(std::min(std::max<uint32_t>(sectorsPerCluster, 1), kMaxSectorsPerCluster)) {}

void CFatDirectorySectors::Mark(uint32_t cluster, uint32_t first, uint32_t count) {
  if (first >= m_sectorsPerCluster || count == 0) return;
  const uint32_t end = std::min(m_sectorsPerCluster, first + std::min(count, m_sectorsPerCluster));
  try {
    SectorBits& bits = m_clusters[cluster];
    for (uint32_t sector = first; sector < end; ++sector) bits[sector / 64] |= uint64_t{1} << (sector % 64);
  } catch (const std::bad_alloc&) {
    // Unrecorded, the sectors may be read again: a repeat, never a loss.
  }
}

bool CFatDirectorySectors::IsRead(uint32_t cluster, uint32_t sector) const {
  const auto found = m_clusters.find(cluster);
  if (found == m_clusters.end()) return false;
  // Sectors past the recorded count belong to a cluster too large to track
  // sector by sector: read with it.
  if (sector >= m_sectorsPerCluster) return true;
  return (found->second[sector / 64] >> (sector % 64)) & 1;
}

}  // namespace restavo
