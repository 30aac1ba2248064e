#include "fat/fat_recoverability.h"

#include <algorithm>
#include <iterator>

#include "fat/fat_table.h"

namespace restavo {

namespace {

constexpr uint64_t kFirstDataCluster = 2;

}  // namespace

CFatFreeRuns::CFatFreeRuns(CFatTable& table, uint32_t clusterCount)
    : m_table(table), m_lastCluster(static_cast<uint64_t>(clusterCount) + kFirstDataCluster - 1) {}

uint64_t CFatFreeRuns::FreeFrom(uint32_t first, uint64_t limit) {
  if (first < kFirstDataCluster || first > m_lastCluster || limit == 0) return 0;
  // The stretch that holds `first`, or that ends right before it unclosed;
  // otherwise a new one from `first`.
  auto found = m_runs.upper_bound(first);
  Run* run = nullptr;
  uint64_t start = first;
  if (found != m_runs.begin()) {
    const auto before = std::prev(found);
    if (before->first == first || first < before->second.end ||
        (first == before->second.end && !before->second.closed)) {
      run = &before->second;
      start = before->first;
    }
  }
  if (run == nullptr) run = &(m_runs[first] = Run{first, false});

  while (!run->closed && run->end - first < limit) {
    const uint64_t cluster = run->end;
    if (cluster > m_lastCluster) {
      run->closed = true;
      break;
    }
    // A stretch walked before from here on joins this one.
    const auto next = m_runs.find(cluster);
    if (next != m_runs.end() && next->first != start) {
      const Run joined = next->second;
      m_runs.erase(next);
      run->end = joined.end;
      run->closed = joined.closed;
      continue;
    }
    uint32_t entry = 0;
    // An entry that cannot be read is no evidence of a free cluster.
    if (!m_table.GetFatEntry(static_cast<uint32_t>(cluster), &entry) || entry != 0) {
      run->closed = true;
      break;
    }
    ++run->end;
  }
  return std::min(run->end - first, limit);
}

int8_t EstimateFatRecoverable(CFatFreeRuns& runs, uint32_t firstCluster, uint32_t size, uint32_t bytesPerCluster) {
  if (size == 0) return 100;
  if (bytesPerCluster == 0) return 0;
  const uint64_t needed = (static_cast<uint64_t>(size) + bytesPerCluster - 1) / bytesPerCluster;
  return static_cast<int8_t>(runs.FreeFrom(firstCluster, needed) * 100 / needed);
}

}  // namespace restavo
