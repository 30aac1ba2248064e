// A window of consecutive clusters read in one call and kept: the MFT is read
// record by record, and several records share a cluster.
#pragma once

#include <cstdint>
#include <vector>

namespace restavo {

class CDiskVolume;

class CClusterWindow {
 public:
  explicit CClusterWindow(uint32_t bytes) : m_capacity(bytes) {}

  // Cluster `lcn` inside the window, or null when the window does not hold it.
  const uint8_t* Find(uint64_t lcn) const;
  // Reads up to `clusters` clusters from `lcn` on, as many as fit. False (and
  // the window empty) when the device does not deliver all of them cleanly.
  // Clusters of a range that failed so are not tried again in a window: on a
  // failing disk each such read can take seconds, and the callers read them
  // one by one instead.
  bool Fill(CDiskVolume* volume, uint64_t lcn, uint64_t clusters);
  void Clear() { m_count = 0; }

 private:
  uint32_t m_capacity;
  uint32_t m_clusterBytes = 0;
  uint64_t m_first = 0;
  uint64_t m_count = 0;
  uint64_t m_failedFirst = 0;
  uint64_t m_failedCount = 0;
  std::vector<uint8_t> m_data;
};

}  // namespace restavo
