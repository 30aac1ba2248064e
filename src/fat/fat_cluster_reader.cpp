/*
 * Reads clusters for a recovery through one buffer that holds a window of neighbouring clusters.
 * The constructor sizes the window from the cluster size, and Allocate must run before Read, since
 * Read writes into that buffer. Read serves a cluster from the window when it is held. Otherwise
 * it refills the window with one bulk read starting at that cluster. A bulk read that fails is
 * remembered, so clusters in its range are then read one at a time.
 */
#include "fat/fat_cluster_reader.h"

#include <algorithm>
#include <new>

#include "fat/fat_volume.h"

namespace restavo {

CFatClusterReader::CFatClusterReader(CFatVolume* volume, uint32_t windowBytes)
    : m_volume(volume), m_windowClusters(1), m_firstCluster(0), m_heldClusters(0) {
  const uint32_t clusterBytes = volume->BytesPerCluster();
  // Example: a 256 KiB window over 4 KiB clusters holds 64 clusters; a cluster larger than the
  // window still gets 1.
  if (clusterBytes != 0) m_windowClusters = std::max<uint32_t>(1, windowBytes / clusterBytes);
}

bool CFatClusterReader::Allocate() {
  try {
    // Sized for the largest bulk read Read makes, which is m_windowClusters clusters.
    m_buffer.assign(static_cast<size_t>(m_volume->BytesPerCluster()) * m_windowClusters, 0);
  } catch (const std::bad_alloc&) {
    // Fall back to a single cluster before giving up.
    try {
      // With one cluster, Read never reads in bulk, since count cannot exceed the window.
      m_windowClusters = 1;
      m_buffer.assign(m_volume->BytesPerCluster(), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

const uint8_t* CFatClusterReader::Read(uint32_t cluster, uint64_t sector, uint32_t clustersWanted) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  // A hit returns the cluster's slice of the buffer without reading the device.
  if (m_heldClusters > 0 && cluster >= m_firstCluster && cluster - m_firstCluster < m_heldClusters)
    return m_buffer.data() + static_cast<size_t>(cluster - m_firstCluster) * clusterBytes;

  // Nothing counts as held until the refill succeeds, since the buffer is about to be overwritten.
  m_heldClusters = 0;
  uint32_t error = 0;
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  // Clusters 0 and 1 share the first data sector with cluster 2: no window there.
  uint32_t count = cluster < 2 ? 1 : std::max<uint32_t>(1, std::min(clustersWanted, m_windowClusters));
  // The window's cluster numbers must not pass 2^32, so a window there shrinks to one cluster.
  if (static_cast<uint64_t>(cluster) + count > 0x100000000ULL) count = 1;
  if (cluster >= m_failedFirst && cluster - m_failedFirst < m_failedCount) count = 1;
  if (count > 1) {
    const uint32_t got = m_volume->ReadSectors(sector, m_buffer.data(), &error, count * perCluster);
    // A partial read is kept if it covers at least one whole cluster. Example: 8 sectors per
    // cluster and 20 sectors read hold 2 clusters.
    if (got >= perCluster) {
      m_firstCluster = cluster;
      m_heldClusters = got / perCluster;
      return m_buffer.data();
    }
    m_failedFirst = cluster;
    m_failedCount = count;
  }
  if (!m_volume->ReadCluster(sector, m_buffer.data(), &error)) return nullptr;
  // Clusters 0 and 1 read cluster 2's sector, so they are never recorded as held.
  if (cluster >= 2) {
    m_firstCluster = cluster;
    m_heldClusters = 1;
  }
  return m_buffer.data();
}

}  // namespace restavo
