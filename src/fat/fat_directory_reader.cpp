#include "fat/fat_directory_reader.h"

#include <algorithm>
#include <new>

#include "fat/fat_volume.h"

namespace restavo {

CFatDirectoryReader::CFatDirectoryReader(CFatVolume* volume)
    : m_volume(volume),
      m_maxClusters(1),
      m_clock(0),
      m_nextExpected(0),
      m_aheadClusters(1),
      m_failedFirst(0),
      m_failedCount(0),
      m_deviceReads(0) {
  const uint32_t clusterBytes = volume->BytesPerCluster();
  if (clusterBytes != 0) m_maxClusters = std::max<uint32_t>(1, kMaxReadBytes / clusterBytes);
}

CFatDirectoryReader::Window* CFatDirectoryReader::Find(uint32_t cluster) {
  for (Window& window : m_windows)
    if (window.count > 0 && cluster >= window.first && cluster - window.first < window.count) return &window;
  return nullptr;
}

CFatDirectoryReader::Window* CFatDirectoryReader::Oldest() {
  Window* oldest = &m_windows[0];
  for (Window& window : m_windows)
    if (window.lastUse < oldest->lastUse) oldest = &window;
  return oldest;
}

const uint8_t* CFatDirectoryReader::Read(uint32_t cluster, uint32_t chainRun) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  if (Window* held = Find(cluster)) {
    held->lastUse = ++m_clock;
    m_nextExpected = cluster + 1;
    return held->bytes.data() + static_cast<size_t>(cluster - held->first) * clusterBytes;
  }

  // Ascending misses double the read-ahead; any other miss starts it over.
  if (cluster == m_nextExpected)
    m_aheadClusters = std::min(m_maxClusters, m_aheadClusters * 2);
  else
    m_aheadClusters = 1;
  uint32_t count = std::min(m_maxClusters, std::max(std::max<uint32_t>(1, chainRun), m_aheadClusters));
  // Clusters 0 and 1 share the first data sector with cluster 2; the last
  // cluster of the volume has nothing after it.
  const uint64_t end = static_cast<uint64_t>(m_volume->ClusterCount()) + 2;
  if (cluster < 2 || cluster >= end) count = 1;
  else count = static_cast<uint32_t>(std::min<uint64_t>(count, end - cluster));
  if (cluster >= m_failedFirst && cluster - m_failedFirst < m_failedCount) count = 1;

  // Clusters larger than a read get one buffer, as a single cluster read did:
  // a boot sector claiming huge clusters must not multiply the memory taken.
  Window* window = clusterBytes > kMaxReadBytes ? &m_windows[0] : Oldest();
  window->lastUse = ++m_clock;
  const uint8_t* bytes = Fill(window, cluster, count);
  if (bytes != nullptr) m_nextExpected = cluster + window->count;
  return bytes;
}

// Reads `count` clusters from `cluster` into `window`; a failed bulk read falls
// back to the one cluster asked for, so a bad sector further on fails only
// the cluster that holds it.
const uint8_t* CFatDirectoryReader::Fill(Window* window, uint32_t cluster, uint32_t count) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  window->count = 0;
  try {
    if (window->bytes.size() < static_cast<size_t>(clusterBytes) * count)
      window->bytes.resize(static_cast<size_t>(clusterBytes) * count);
  } catch (const std::bad_alloc&) {
    count = 1;
    try {
      window->bytes.resize(clusterBytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  uint32_t error = 0;
  const uint64_t sector = m_volume->ClusterToSector(cluster);
  if (count > 1) {
    ++m_deviceReads;
    const uint32_t got = m_volume->ReadSectors(sector, window->bytes.data(), &error, count * perCluster);
    if (error == 0 && got >= perCluster) {
      window->first = cluster;
      window->count = got / perCluster;
      return window->bytes.data();
    }
    m_failedFirst = cluster;
    m_failedCount = count;
  }
  ++m_deviceReads;
  if (!m_volume->ReadCluster(sector, window->bytes.data(), &error)) return nullptr;
  // Clusters 0 and 1 read the data area's first cluster: not kept as cluster 2's.
  if (cluster >= 2) {
    window->first = cluster;
    window->count = 1;
  }
  return window->bytes.data();
}

}  // namespace restavo
