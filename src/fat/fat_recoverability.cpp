#include "fat/fat_recoverability.h"

#include "fat/fat_table.h"

namespace restavo {

namespace {

constexpr uint32_t kFirstDataCluster = 2;

}  // namespace

int8_t EstimateFatRecoverable(CFatTable& table, uint32_t firstCluster, uint32_t size, uint32_t bytesPerCluster,
                              uint32_t clusterCount) {
  if (size == 0) return 100;
  if (bytesPerCluster == 0) return 0;
  const uint64_t needed = (static_cast<uint64_t>(size) + bytesPerCluster - 1) / bytesPerCluster;
  const uint64_t lastCluster = static_cast<uint64_t>(clusterCount) + kFirstDataCluster - 1;
  uint64_t counted = 0;
  for (uint64_t cluster = firstCluster; counted < needed; ++cluster) {
    if (cluster < kFirstDataCluster || cluster > lastCluster) break;
    uint32_t entry = 0;
    // An entry that cannot be read is no evidence of a free cluster.
    if (!table.GetFatEntry(static_cast<uint32_t>(cluster), &entry) || entry != 0) break;
    ++counted;
  }
  return static_cast<int8_t>(counted * 100 / needed);
}

}  // namespace restavo
