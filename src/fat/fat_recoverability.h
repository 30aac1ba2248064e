// How much of a deleted FAT file the volume still holds free. The table no
// longer links a deleted file's clusters, so its likely extent is the free
// clusters that follow its first one, the way recovery takes them.
#pragma once

#include <cstdint>
#include <map>

namespace restavo {

class CFatTable;

// The stretches of free clusters walked so far in one table, so that a scan
// reads each entry at most once however many deleted files (or hostile
// entries claiming huge sizes) start in the same stretch.
class CFatFreeRuns {
 public:
  // Clusters 2..`clusterCount`+1 are the volume's.
  CFatFreeRuns(CFatTable& table, uint32_t clusterCount);

  // How many clusters from `first` on are free one after the other, counting
  // at most `limit`. An entry that cannot be read ends the stretch.
  uint64_t FreeFrom(uint32_t first, uint64_t limit);

 private:
  struct Run {
    uint64_t end;   // one past the last cluster known free
    bool closed;    // `end` is allocated, unreadable or past the volume
  };

  CFatTable& m_table;
  uint64_t m_lastCluster;
  std::map<uint64_t, Run> m_runs;  // by first cluster
};

// The share (0..100) of the file's clusters (its size over the cluster size,
// rounded up) that lie free and contiguous from `firstCluster` on, before an
// allocated cluster or the end of the volume. 0 when the first cluster is in
// use or outside the volume; 100 for a size of 0, which has nothing to lose.
int8_t EstimateFatRecoverable(CFatFreeRuns& runs, uint32_t firstCluster, uint32_t size, uint32_t bytesPerCluster);

}  // namespace restavo
