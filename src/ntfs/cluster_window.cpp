/*
 * Keeps a run of consecutive clusters read in one device call. Fill replaces the contents and Find
 * returns pointers into them, valid until the next Fill. The last range whose read failed is
 * remembered so that Fill refuses it afterwards.
 */
#include "ntfs/cluster_window.h"

#include <algorithm>

#include "platform/result_codes.h"
#include "volume/disk_volume.h"

namespace restavo {

const uint8_t* CClusterWindow::Find(uint64_t lcn) const {
  // Comparing the offset from m_first, rather than m_first + m_count, cannot overflow.
  if (m_count == 0 || lcn < m_first || lcn - m_first >= m_count) return nullptr;
  return m_data.data() + (lcn - m_first) * m_clusterBytes;
}

bool CClusterWindow::Fill(CDiskVolume* volume, uint64_t lcn, uint64_t clusters) {
  // Emptied first, so every failure below leaves the window empty.
  m_count = 0;
  m_clusterBytes = volume->BytesPerCluster();
  const uint32_t perCluster = volume->SectorsPerCluster();
  if (m_clusterBytes == 0 || perCluster == 0) return false;
  // Only the most recent failed range is remembered, and a Fill starting inside it fails without
  // touching the device.
  if (lcn >= m_failedFirst && lcn - m_failedFirst < m_failedCount) return false;
  // For example, a 65536-byte capacity with 4096-byte clusters fits 16 clusters. A capacity below
  // one cluster still reads one.
  const uint64_t fit = std::max<uint64_t>(1, m_capacity / m_clusterBytes);
  const uint64_t count = std::min(clusters, fit);
  m_data.resize(static_cast<size_t>(count * m_clusterBytes));
  const uint32_t sectors = static_cast<uint32_t>(count * perCluster);
  uint32_t error = 0;
  const uint32_t got = volume->ReadSectors(lcn * perCluster, m_data.data(), &error, sectors);
  if (got != sectors || !Succeeded(error)) {
    m_failedFirst = lcn;
    m_failedCount = count;
    return false;
  }
  m_first = lcn;
  m_count = count;
  return true;
}

}  // namespace restavo
