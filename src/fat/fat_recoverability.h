// How much of a deleted FAT file the volume still holds free. The table no
// longer links a deleted file's clusters, so its likely extent is the free
// clusters that follow its first one, the way recovery takes them.
#pragma once

#include <cstdint>

namespace restavo {

class CFatTable;

// The share (0..100) of the file's clusters (its size over the cluster size,
// rounded up) that lie free and contiguous from `firstCluster` on, before an
// allocated cluster or the end of the volume. 0 when the first cluster is in
// use or outside the volume's clusters 2..`clusterCount`+1; 100 for a size of
// 0, which has nothing to lose.
int8_t EstimateFatRecoverable(CFatTable& table, uint32_t firstCluster, uint32_t size, uint32_t bytesPerCluster,
                              uint32_t clusterCount);

}  // namespace restavo
