/*
 * Keeps the exFAT allocation bitmap in memory, bit n standing for cluster n + 2, lowest bit of
 * each byte first. Load fills it through CExfatVolume; InUse and NextFree answer from the array,
 * bounded by the cluster count Load recorded.
 */
#include "exfat/exfat_bitmap.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "exfat/exfat_volume.h"

namespace restavo {

bool CExfatBitmap::Load(CExfatVolume* volume, uint32_t firstCluster, uint64_t bytes) {
  m_bits.clear();
  m_clusterCount = volume->ClusterCount();
  // One bit per cluster, rounded up: 1,000,001 clusters need 125,001 bytes.
  const uint64_t needed = (static_cast<uint64_t>(m_clusterCount) + 7) / 8;
  if (bytes < needed || needed == 0) return false;
  const uint32_t clusterBytes = volume->BytesPerCluster();
  std::vector<uint8_t> bits;
  std::vector<uint8_t> cluster;
  try {
    bits.resize(static_cast<size_t>(needed));
    cluster.resize(clusterBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t current = firstCluster;
  for (uint64_t done = 0; done < needed;) {
    if (!volume->IsHeapCluster(current)) return false;
    uint32_t error = 0;
    if (!volume->ReadCluster(volume->ClusterToSector(current), cluster.data(), &error)) return false;
    const uint64_t take = needed - done < clusterBytes ? needed - done : clusterBytes;
    std::copy(cluster.begin(), cluster.begin() + static_cast<std::ptrdiff_t>(take), bits.begin() + static_cast<std::ptrdiff_t>(done));
    done += take;
    const uint32_t next = volume->NextInChain(current);
    // A cluster without a next link is taken to be followed by the adjacent one, as in a
    // contiguous allocation.
    current = next != 0 ? next : current + 1;
  }
  // Swapped in only when complete, so a failed load leaves m_bits empty from the clear above.
  m_bits.swap(bits);
  return true;
}

bool CExfatBitmap::InUse(uint32_t cluster) const {
  if (cluster < 2 || cluster - 2 >= m_clusterCount) return true;
  if (m_bits.empty()) return false;
  const uint32_t index = cluster - 2;
  // Example: cluster 13 is index 11, bit 3 of byte 1.
  return ((m_bits[index >> 3] >> (index & 7)) & 1) != 0;
}

uint32_t CExfatBitmap::NextFree(uint32_t cluster) const {
  if (cluster < 2) cluster = 1;
  for (uint64_t next = static_cast<uint64_t>(cluster) + 1; next - 2 < m_clusterCount; ++next) {
    const uint32_t index = static_cast<uint32_t>(next - 2);
    // Skip whole bytes of used clusters.
    if ((index & 7) == 0 && !m_bits.empty() && m_bits[index >> 3] == 0xFF) {
      // Together with the loop's increment this skips 8 clusters, from one index that is a
      // multiple of 8 to the next.
      next += 7;
      continue;
    }
    if (!InUse(static_cast<uint32_t>(next))) return static_cast<uint32_t>(next);
  }
  return 0;
}

}  // namespace restavo
