/*
 * Catalogues an exFAT volume's directory tree: Run enters the root as folder 1, walks the tree
 * from the root cluster, and runs the deep scan afterwards when the volume asks for one.
 * WalkDirectory reads each directory whole with ReadDirectory, TakeEntries parses its entry sets,
 * and TakeSet adds each set to the folder as a file or as a child folder queued for walking.
 * Subdirectories are walked recursively only after the parent's sets are all taken. m_clusterStack
 * and m_reads stay alive across the recursion to stop loops and repeated reads, and m_cutSets
 * collects sets cut off at a deleted folder's end for the deep scan.
 */
#include "exfat/exfat_scanner.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_set>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "diagnostics/debug_log.h"
#include "exfat/exfat_name.h"
#include "exfat/exfat_reference.h"
#include "exfat/exfat_time.h"
#include "exfat/exfat_volume.h"
#include "platform/critical_section.h"
#include "platform/local_time.h"
#include "platform/result_codes.h"

namespace restavo {

namespace {

// Turns the packed stamp, its 10 ms part and its UTC offset into a FILETIME, then splits it into
// the two 32-bit halves that the catalogue setters take.
void StampParts(const ExfatStamp& stamp, uint32_t* low, uint32_t* high) {
  FILETIME time;
  ConvertExfatTime(stamp.packed, stamp.tenMs, stamp.utcOffset, &time);
  *low = time.dwLowDateTime;
  *high = time.dwHighDateTime;
}

}  // namespace

// Ids start at 2 because Run enters the root as id 1; the deep scan's placeholders and found
// folders draw from the same counter.
CExfatScanner::CExfatScanner(CExfatVolume* volume, const StopFlag* stop, CMessageTarget* mainFrame,
                             CFolderMap* folderMap, CTreeControl* tree, const CurrentItem* currentItem,
                             CCriticalSection* catalogueLock, CMessageTarget* progress)
    : m_volume(volume),
      m_stop(stop),
      m_mainFrame(mainFrame),
      m_folderMap(folderMap),
      m_tree(tree),
      m_currentItem(currentItem),
      m_lock(catalogueLock),
      m_progress(progress),
      m_nextId(2),
      m_expandedOnce(false) {}

uint32_t CExfatScanner::Run() {
  if (m_volume->FsTypeCode() != kFsExfat) return kErrWrongFsType;
  if (Stopped()) return 0;
  if (m_folderMap == nullptr || m_tree == nullptr) return kErrFatRootItem;

  // The root as the FAT engine shows it: ".", the time of the scan.
  const FILETIME now = platform::CurrentUtcFileTime();
  CFolderEntry* root = new (std::nothrow) CFolderEntry(1, 0xFFFFFFFFu, 0);
  if (root == nullptr) return kErrFatRootItem;
  root->SetCreationTime(now.dwLowDateTime, now.dwHighDateTime);
  root->SetModificationTime(now.dwLowDateTime, now.dwHighDateTime);
  m_folderMap->Enter(1, root);
  const TreeItem rootItem = root->InsertAsRoot(".", false, m_tree);
  if (rootItem == 0) return kErrFatRootItem;
  m_tree->SelectItem(rootItem);

  // A dataLength of 0 makes ReadDirectory read up to kMaxDirectoryBytes along the root's chain.
  WalkDirectory(ExfatDirectoryExtent{m_volume->RootCluster(), false, 0, false}, root);
  // The deep scan must come after the walk: it skips the clusters counted in m_reads and joins the
  // sets collected in m_cutSets.
  if (m_volume->DeepScan() && !Stopped()) DeepScan();
  if (m_progress != nullptr) m_progress->Send(PBM_SETPOS, 0, 0);
  return 0;
}

// A live directory follows its chain (or lies contiguous). A deleted one
// follows its chain only while the table still links it and the bitmap shows
// the next cluster free; past that it is taken as contiguous.
bool CExfatScanner::ReadDirectory(const ExfatDirectoryExtent& extent, std::vector<uint8_t>* bytes,
                                  uint32_t* lastCluster) {
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  if (clusterBytes == 0) return false;
  // Example: dataLength 4097 with 4096-byte clusters gives 2 clusters; the root, with length 0,
  // may span 256 MiB, which is 8192 clusters of 32 KiB.
  uint64_t wanted = extent.dataLength != 0 ? extent.dataLength : kMaxDirectoryBytes;
  wanted = std::min(wanted, kMaxDirectoryBytes);
  const uint64_t clusters = (wanted + clusterBytes - 1) / clusterBytes;
  bool contiguous = extent.noFatChain;
  std::unordered_set<uint32_t> visited;
  uint32_t cluster = extent.firstCluster;
  for (uint64_t n = 0; n < clusters; ++n) {
    if (!m_volume->IsHeapCluster(cluster) || Stopped()) break;
    // visited catches a loop inside one directory's chain, while m_reads caps reads of a cluster
    // across the whole scan; the count rises even if the read then fails.
    if (!visited.insert(cluster).second) break;  // the chain loops back
    if (++m_reads[cluster] > kMaxReadsPerCluster) break;
    const size_t at = bytes->size();
    try {
      bytes->resize(at + clusterBytes);
    } catch (const std::bad_alloc&) {
      // On failure the clusters already read are kept, so the directory comes out short instead of
      // being dropped.
      bytes->resize(at);
      break;
    }
    uint32_t error = 0;
    if (!m_volume->ReadCluster(m_volume->ClusterToSector(cluster), bytes->data() + at, &error)) {
      bytes->resize(at);
      break;
    }
    *lastCluster = cluster;
    if (contiguous) {
      ++cluster;
      continue;
    }
    const uint32_t next = m_volume->NextInChain(cluster);
    if (!extent.deleted) {
      if (next == 0) break;
      cluster = next;
    } else if (next != 0 && !m_volume->Bitmap().InUse(next)) {
      cluster = next;
    } else {
      contiguous = true;
      ++cluster;
    }
  }
  return !bytes->empty();
}

void CExfatScanner::WalkDirectory(const ExfatDirectoryExtent& extent, CFolderEntry* folder) {
  // A first cluster already on the stack belongs to an ancestor, so walking it again would recurse
  // forever.
  if (m_clusterStack.size() >= kMaxDepth) return;
  if (std::find(m_clusterStack.begin(), m_clusterStack.end(), extent.firstCluster) != m_clusterStack.end()) return;
  // A deleted folder whose first cluster a live file holds now was overwritten.
  if (extent.deleted && m_volume->Bitmap().Known() && m_volume->Bitmap().InUse(extent.firstCluster)) return;

  std::vector<Subdirectory> subdirectories;
  {
    std::vector<uint8_t> bytes;
    uint32_t lastCluster = 0;
    if (!ReadDirectory(extent, &bytes, &lastCluster)) return;
    const size_t cut = TakeEntries(bytes, extent.deleted, folder, &subdirectories);
    // A deleted folder shrunk before it went may end inside a set that goes on
    // in a cluster it gave up: the deep scan looks for the rest.
    if (cut < bytes.size() / kExfatEntrySize && extent.deleted && m_volume->DeepScan()) {
      try {
        m_cutSets.push_back(
            {lastCluster, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(cut * kExfatEntrySize), bytes.end()),
             folder});
      } catch (const std::bad_alloc&) {
      }
    }
  }  // the directory's bytes go before its subdirectories are read
  // This folder is pushed only while its subdirectories are walked, so the stack holds exactly the
  // current folder's ancestors.
  m_clusterStack.push_back(extent.firstCluster);
  for (const Subdirectory& sub : subdirectories) {
    if (Stopped()) break;
    WalkDirectory(sub.extent, sub.folder);
  }
  m_clusterStack.pop_back();
}

size_t CExfatScanner::TakeEntries(const std::vector<uint8_t>& bytes, bool inheritedDeleted, CFolderEntry* folder,
                                  std::vector<Subdirectory>* subdirectories) {
  // The most entries a set of a full-length name takes: File, Stream, 17 names.
  constexpr size_t kMaxSetEntries = 19;
  const size_t count = bytes.size() / kExfatEntrySize;
  size_t cut = count;
  size_t index = 0;
  // Trailing bytes short of a whole entry are never looked at.
  while (index < count) {
    // Returning count records no cut set for a stopped scan.
    if (Stopped()) return count;
    const uint8_t type = bytes[index * kExfatEntrySize];
    if (type == kExfatEndOfDirectory) break;
    // Setting the in-use bit matches deleted and live File entries alike; any other type is
    // skipped one entry at a time.
    if ((type | kExfatInUse) != kExfatTypeFile) {
      ++index;
      continue;
    }
    ExfatEntrySet set;
    if (!ParseExfatEntrySet(bytes.data(), count, index, &set)) {
      // Only a failure close enough to the end to be a cut-off set counts. With 128 entries, a
      // failure at 120 (8 left) sets cut to 120, but one at 100 (28 left) does not.
      if (count - index < kMaxSetEntries) cut = index;
      ++index;
      continue;
    }
    if (!set.checksumOk)
      g_debugLog.LogPrintf("exFAT entry set at entry %u: checksum fails, names complete: listed as damaged",
                           static_cast<unsigned>(index));
    // TakeSet fails only when an allocation fails; the rest of the directory is then abandoned
    // without a cut.
    if (!TakeSet(set, inheritedDeleted, folder, subdirectories)) return count;
    // A set that checks out occupies all its entries; a damaged one only the
    // entries that were read, as its count may be wrong too.
    const size_t used = set.checksumOk ? set.entryCount : 2 + (set.name.size() + kExfatNameCharsPerEntry - 1) /
                                                                  kExfatNameCharsPerEntry;
    index += used;
  }
  return cut;
}

bool CExfatScanner::TakeSet(const ExfatEntrySet& set, bool inheritedDeleted, CFolderEntry* folder,
                            std::vector<Subdirectory>* subdirectories) {
  // Everything listed inside a deleted folder is shown as deleted, even when its own entries are
  // live.
  const bool deleted = inheritedDeleted || set.deleted;
  const std::string name = ExfatNameToCatalogue(set.name);
  uint32_t creationLow, creationHigh, modificationLow, modificationHigh;
  StampParts(set.created, &creationLow, &creationHigh);
  StampParts(set.modified, &modificationLow, &modificationHigh);
  const uint32_t referenceHigh = ExfatReferenceHigh(set.noFatChain, set.validDataLength, set.dataLength);
  const TreeItem current = Current();
  // The id is taken before either branch, so an allocation failure still uses one up.
  const uint32_t id = m_nextId++;

  if (set.IsDirectory()) {
    CFolderEntry* child = new (std::nothrow) CFolderEntry(id, set.firstCluster, referenceHigh);
    if (child == nullptr) return false;
    child->SetCreationTime(creationLow, creationHigh);
    child->SetModificationTime(modificationLow, modificationHigh);
    child->m_deleted = deleted;
    m_folderMap->Enter(id, child);
    const TreeItem childItem = child->InsertUnderParent(name.c_str(), deleted, folder, m_tree, current, m_mainFrame);
    // A deleted child marks its ancestors in the tree so the deleted content can be found from the
    // top.
    if (deleted && folder != nullptr) folder->MarkDeletedUpward(m_tree, m_mainFrame, current);
    // Only the first folder given a tree item in the scan expands its parent.
    if (childItem != 0 && !m_expandedOnce && folder != nullptr && !folder->TreeItems().empty()) {
      m_tree->Expand(folder->TreeItems().front());
      m_expandedOnce = true;
    }
    // An empty folder (or one whose cluster lies outside the heap) is listed with nothing to walk.
    if (m_volume->IsHeapCluster(set.firstCluster) && set.dataLength != 0)
      subdirectories->push_back({{set.firstCluster, set.noFatChain, set.dataLength, deleted}, child});
    return true;
  }

  if (folder == nullptr) return true;
  // Only AddFile runs under the catalogue lock; the tree updates and messages below run outside
  // it.
  if (m_lock != nullptr) m_lock->Lock();
  bool added = false;
  try {
    // The 64-bit data length goes to the catalogue as low and high 32-bit halves.
    added = folder->AddFile(id, set.firstCluster, referenceHigh, name.c_str(), static_cast<uint32_t>(set.dataLength),
                            static_cast<uint32_t>(set.dataLength >> 32), creationLow, creationHigh, modificationLow,
                            modificationHigh, deleted);
  } catch (const std::bad_alloc&) {
    added = false;
  }
  if (m_lock != nullptr) m_lock->Unlock();
  if (!added) return false;
  if (deleted) folder->MarkDeletedUpward(m_tree, m_mainFrame, current);
  const std::vector<TreeItem> items = folder->TreeItems();
  // The main frame is told only when the selected item is one of this folder's tree items, the
  // case where the displayed file list has grown.
  if (m_mainFrame != nullptr && current != 0 && std::find(items.begin(), items.end(), current) != items.end())
    m_mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(current), 0);
  return true;
}

}  // namespace restavo
