// Reads directory clusters for the scan with few device calls. A read takes
// the clusters the directory's chain is known to hold next to the one asked
// for, and, once the scan is seen asking for clusters in ascending order (as
// it does on volumes whose folders were made one after another), the clusters
// after them too. A few recent reads are kept, so that the clusters of a
// folder's subfolders stay at hand while the folder's own chain is read
// elsewhere. Clusters scattered over the volume cost one plain read each,
// never a read-ahead that fetches file data.
#pragma once

#include <cstdint>
#include <vector>

namespace restavo {

class CFatVolume;

class CFatDirectoryReader {
 public:
  explicit CFatDirectoryReader(CFatVolume* volume);

  // The bytes of `cluster` (one cluster), or null when it cannot be read.
  // `chainRun` clusters from `cluster` on are known to belong to the same
  // directory (at least 1). The bytes stay valid until the next Read.
  const uint8_t* Read(uint32_t cluster, uint32_t chainRun);

  // Device reads made so far.
  uint64_t DeviceReads() const { return m_deviceReads; }

  // A read fetches at most this much (or one cluster, when clusters are larger).
  static constexpr uint32_t kMaxReadBytes = 128u * 1024;
  static constexpr int kWindows = 4;

 private:
  struct Window {
    uint32_t first = 0;
    uint32_t count = 0;  // clusters held
    uint64_t lastUse = 0;
    std::vector<uint8_t> bytes;
  };

  Window* Find(uint32_t cluster);
  Window* Oldest();
  const uint8_t* Fill(Window* window, uint32_t cluster, uint32_t count);

  CFatVolume* m_volume;
  uint32_t m_maxClusters;
  Window m_windows[kWindows];
  uint64_t m_clock;
  uint32_t m_nextExpected;  // the cluster after the last read; asking for it means an ascending scan
  uint32_t m_aheadClusters; // read-ahead for the next ascending miss
  uint32_t m_failedFirst;   // the last bulk read that failed: read cluster by cluster there
  uint32_t m_failedCount;
  uint64_t m_deviceReads;
};

}  // namespace restavo
