// The exFAT deep scan. When the entries at the end of a folder are deleted
// the driver shrinks the folder, and the clusters it gives up still hold
// their entry sets, unreachable from the root. The deep scan reads the free
// clusters the walk did not read and takes every entry set there whose
// checksum holds (in free space anything else may be chance). A found folder
// whose clusters were among them takes the sets found there; the rest go
// into a "$$cluster_N" placeholder at the top of the tree, N the cluster
// that held them. Everything found is deleted.
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "exfat/exfat_scanner.h"
#include "exfat/exfat_volume.h"

namespace restavo {

namespace {

// Free clusters are read this many bytes at a time (or one cluster).
constexpr uint32_t kDeepReadBytes = 256u * 1024;
// A found folder claims at most this many clusters from its first one on.
constexpr uint64_t kMaxFolderClusters = CExfatScanner::kMaxDirectoryBytes / 512;
// The most entries a set of a full-length name takes: File, Stream, 17 names.
constexpr size_t kMaxSetEntries = 19;
// A cut set is tried against this many of the free clusters after its own
// that start with the rest of a set (the folder's next cluster is usually
// among the first few).
constexpr size_t kContinuationsTried = 16;

}  // namespace

void CExfatScanner::DeepScan() {
  CollectFreeClusterSets(&m_found);
  JoinCutSets(&m_found);
  m_foundFolders.assign(m_found.size(), nullptr);
  m_foundState.assign(m_found.size(), 0);
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  for (size_t i = 0; i < m_found.size(); ++i) {
    const ExfatEntrySet& set = m_found[i].set;
    if (!set.IsDirectory() || !m_volume->IsHeapCluster(set.firstCluster)) continue;
    const uint64_t clusters = std::min<uint64_t>((set.dataLength + clusterBytes - 1) / clusterBytes, kMaxFolderClusters);
    for (uint64_t k = 0; k < std::max<uint64_t>(clusters, 1); ++k) {
      const uint64_t cluster = set.firstCluster + k;
      if (!m_volume->IsHeapCluster(static_cast<uint32_t>(cluster))) break;
      m_foundOwner.emplace(static_cast<uint32_t>(cluster), i);  // the first claim stands
    }
  }
  for (size_t i = 0; i < m_found.size() && !Stopped(); ++i) {
    if (m_found[i].set.IsDirectory()) {
      FoundFolder(i, 0);
      continue;
    }
    CFolderEntry* parent = m_found[i].folder != nullptr ? m_found[i].folder : ParentOfFound(m_found[i].cluster, i, 0);
    std::vector<Subdirectory> unused;
    if (parent == nullptr || !TakeSet(m_found[i].set, true, parent, &unused)) break;
  }
}

void CExfatScanner::CollectFreeClusterSets(std::vector<FoundSet>* found) {
  const CExfatBitmap& bitmap = m_volume->Bitmap();
  if (!bitmap.Known()) return;  // without the bitmap nothing tells free space
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  const uint32_t perRead = std::max<uint32_t>(1, kDeepReadBytes / std::max<uint32_t>(clusterBytes, 1));
  const uint32_t last = m_volume->ClusterCount() + 1;
  // The clusters the walk read, in order: the clusters below are asked
  // about in rising order, so one pass along them answers every question.
  std::vector<uint32_t> walked;
  walked.reserve(m_reads.size());
  for (const auto& read : m_reads) walked.push_back(read.first);
  std::sort(walked.begin(), walked.end());
  auto nextWalked = walked.begin();
  const auto unread = [&](uint32_t cluster) {
    while (nextWalked != walked.end() && *nextWalked < cluster) ++nextWalked;
    return nextWalked == walked.end() || *nextWalked != cluster;
  };
  uint32_t cluster = 2;
  while (cluster <= last && !Stopped()) {
    if (bitmap.InUse(cluster) || !unread(cluster)) {
      ++cluster;
      continue;
    }
    uint32_t count = 1;
    while (count < perRead && cluster + count <= last && !bitmap.InUse(cluster + count) && unread(cluster + count))
      ++count;
    ExamineFreeRun(cluster, count, found);
    cluster += count;
  }
}

void CExfatScanner::ExamineFreeRun(uint32_t first, uint32_t count, std::vector<FoundSet>* found) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  // One buffer for every run (a run's read overwrites what the last one left)
  // instead of a fresh zeroed one each time.
  std::vector<uint8_t>& bytes = m_freeRunBytes;
  try {
    bytes.resize(static_cast<size_t>(count) * clusterBytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  uint32_t error = 0;
  const uint32_t sectors = count * m_volume->SectorsPerCluster();
  if (m_volume->ReadSectors(m_volume->ClusterToSector(first), bytes.data(), &error, sectors) != sectors) {
    // A bad sector in the run: read it cluster by cluster.
    if (count > 1) {
      for (uint32_t k = 0; k < count; ++k) ExamineFreeRun(first + k, 1, found);
    }
    return;
  }
  const size_t entries = bytes.size() / kExfatEntrySize;
  const uint32_t entriesPerCluster = clusterBytes / kExfatEntrySize;
  // Clusters that may go on with a set cut off at the end of another one. A
  // file's bytes begin with a secondary entry's type byte one time in 64, so
  // the test looks further: a folder's next cluster may lie past hundreds of
  // clusters of its files, and only the first few candidates are tried.
  for (uint32_t k = 0; k < count; ++k) {
    if (LooksLikeExfatSecondaryEntry(bytes.data() + static_cast<size_t>(k) * clusterBytes))
      m_continuations.push_back(first + k);
  }
  for (size_t index = 0; index < entries;) {
    const uint8_t type = bytes[index * kExfatEntrySize];
    ExfatEntrySet set;
    if ((type | kExfatInUse) == kExfatTypeFile && ParseExfatEntrySet(bytes.data(), entries, index, &set) &&
        set.checksumOk) {
      const uint32_t cluster = first + static_cast<uint32_t>(index / entriesPerCluster);
      try {
        found->push_back({cluster, std::move(set), nullptr});
      } catch (const std::bad_alloc&) {
        return;
      }
      index += found->back().set.entryCount;
      continue;
    }
    if ((type | kExfatInUse) == kExfatTypeFile) {
      const uint32_t cluster = first + static_cast<uint32_t>(index / entriesPerCluster);
      const size_t clusterEnd = (index / entriesPerCluster + 1) * entriesPerCluster;
      // Cut off by the end of its cluster: the rest lies in another one.
      if (clusterEnd - index < kMaxSetEntries) {
        try {
          m_cutSets.push_back({cluster,
                               std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(index * kExfatEntrySize),
                                                    bytes.begin() + static_cast<std::ptrdiff_t>(clusterEnd * kExfatEntrySize)),
                               nullptr});
        } catch (const std::bad_alloc&) {
        }
        index = clusterEnd;
        continue;
      }
    }
    ++index;
  }
}

// A set cut off by the end of its cluster goes on in another cluster of its
// folder, which need not be the next one: the table links them, or (once the
// driver has cleared the links) it is one of the free clusters after it that
// start with the rest of a set. The set checksum tells which.
void CExfatScanner::JoinCutSets(std::vector<FoundSet>* found) {
  std::sort(m_continuations.begin(), m_continuations.end());
  std::vector<uint8_t> joined;
  for (const CutSet& cut : m_cutSets) {
    if (Stopped()) return;
    std::vector<uint32_t> candidates;
    const uint32_t linked = m_volume->NextInChain(cut.cluster);
    if (linked != 0 && !m_volume->Bitmap().InUse(linked)) candidates.push_back(linked);
    auto after = std::upper_bound(m_continuations.begin(), m_continuations.end(), cut.cluster);
    for (size_t n = 0; n < kContinuationsTried && after != m_continuations.end(); ++n, ++after)
      candidates.push_back(*after);
    for (uint32_t next : candidates) {
      if (!JoinCutSet(cut, next, &joined, found)) continue;
      break;
    }
  }
}

bool CExfatScanner::JoinCutSet(const CutSet& cut, uint32_t next, std::vector<uint8_t>* joined,
                               std::vector<FoundSet>* found) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  try {
    joined->assign(cut.entries.begin(), cut.entries.end());
    joined->resize(cut.entries.size() + clusterBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t error = 0;
  if (!m_volume->ReadCluster(m_volume->ClusterToSector(next), joined->data() + cut.entries.size(), &error))
    return false;
  ExfatEntrySet set;
  if (!ParseExfatEntrySet(joined->data(), joined->size() / kExfatEntrySize, 0, &set) || !set.checksumOk) return false;
  try {
    found->push_back({cut.cluster, std::move(set), cut.folder});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The folder made for found set `index`, made (with its parents) on first use.
CFolderEntry* CExfatScanner::FoundFolder(size_t index, uint32_t depth) {
  if (m_foundState[index] == 2) return m_foundFolders[index];
  if (m_foundState[index] == 1 || depth >= kMaxDepth) return nullptr;  // a cycle of folders claiming each other
  m_foundState[index] = 1;
  CFolderEntry* parent = m_found[index].folder != nullptr ? m_found[index].folder
                                                          : ParentOfFound(m_found[index].cluster, index, depth + 1);
  std::vector<Subdirectory> made;
  if (parent != nullptr && TakeSet(m_found[index].set, true, parent, &made) && !made.empty())
    m_foundFolders[index] = made.back().folder;
  m_foundState[index] = 2;
  return m_foundFolders[index];
}

// The folder for a set found in `cluster`: the found folder that claims the
// cluster, else the cluster's placeholder.
CFolderEntry* CExfatScanner::ParentOfFound(uint32_t cluster, size_t self, uint32_t depth) {
  const auto owner = m_foundOwner.find(cluster);
  if (owner != m_foundOwner.end() && owner->second != self) {
    CFolderEntry* folder = FoundFolder(owner->second, depth);
    if (folder != nullptr) return folder;
  }
  return Placeholder(cluster);
}

CFolderEntry* CExfatScanner::Placeholder(uint32_t cluster) {
  const auto known = m_placeholders.find(cluster);
  if (known != m_placeholders.end()) return known->second;
  char text[32];
  std::snprintf(text, sizeof(text), "$$cluster_%u", static_cast<unsigned>(cluster));
  const uint32_t id = m_nextId++;
  CFolderEntry* folder = new (std::nothrow) CFolderEntry(id, 0xFFFFFFFFu, 0xFFFFFFFFu);
  if (folder == nullptr) return nullptr;
  folder->m_deleted = true;
  m_folderMap->Enter(id, folder);
  folder->InsertAsRoot(text, true, m_tree);
  m_placeholders.emplace(cluster, folder);
  return folder;
}

}  // namespace restavo
