/*
 * Builds the catalogue of a FAT volume's directory tree. Run creates the root folder, walks the
 * root directory (a cluster chain or the fixed root region), then runs the optional deep scan.
 * ScanEntries takes a buffer's entries in order: long-name pieces gather in a CFatNameAccumulator
 * until a short entry claims them as its display name, files are added to their folder, and
 * folders become child CFolderEntry records whose walks are deferred until the whole buffer is
 * taken. m_clusterStack, m_walks and m_chainReads bound nesting, loops and repeated reads, and a
 * single lazily made CFatFreeRuns serves every deleted file's recoverability estimate.
 */
#include "fat/fat_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "fat/fat_deep_scan.h"
#include "fat/fat_time.h"
#include "fat/fat_volume.h"
#include "platform/critical_section.h"
#include "platform/local_time.h"
#include "platform/result_codes.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {

// A chain longer than this has revisited a cluster; beyond it the set of seen
// clusters is kept (most directories are one or two clusters long).
constexpr size_t kShortChain = 16;

// Tracks the clusters of one directory's chain, so that a chain that loops
// back is cut where it would revisit a cluster.
class CChainGuard {
 public:
  // Returns false once a cluster repeats in this chain: the first kShortChain clusters are
  // searched linearly, and later ones go into the hash set. Example: for the chain 5, 6, 5, the
  // third call finds 5 in m_recent and returns false.
  bool Visit(uint32_t cluster) {
    if (std::find(m_recent.begin(), m_recent.end(), cluster) != m_recent.end()) return false;
    if (m_recent.size() < kShortChain) {
      m_recent.push_back(cluster);
      return true;
    }
    return m_seen.insert(cluster).second;
  }

 private:
  std::vector<uint32_t> m_recent;
  std::unordered_set<uint32_t> m_seen;
};

// ASCII reads the same in every code page a catalogue can use, so such names
// skip the conversion (which would give the same bytes, at far higher cost).
int AsciiWideToAnsi(const uint16_t* text, int length, char* out, int outSize) {
  // -1 sends the caller to the full WideToAnsi conversion, both when the name does not fit and
  // when any character is NUL or outside ASCII.
  if (length > outSize) return -1;
  for (int i = 0; i < length; ++i) {
    if (text[i] >= 0x80 || text[i] == 0) return -1;
    out[i] = static_cast<char>(text[i]);
  }
  return length;
}

// True when every byte is below 0x80, so the 8.3 name can be copied without the OEM conversion.
bool IsAscii(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x80) return false;
  return true;
}

void SplitFileTime(const FILETIME& time, uint32_t* low, uint32_t* high) {
  *low = time.dwLowDateTime;
  *high = time.dwHighDateTime;
}

}  // namespace

CFatScanner::CFatScanner(CFatVolume* volume, const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                         CTreeControl* tree, const CurrentItem* currentItem, CCriticalSection* catalogueLock,
                         CMessageTarget* progress)
    : m_volume(volume),
      m_stop(stop),
      m_mainFrame(mainFrame),
      m_folderMap(folderMap),
      m_tree(tree),
      m_currentItem(currentItem),
      m_lock(catalogueLock),
      m_progress(progress),
      m_stamps(),
      m_deep(nullptr),
      m_directoryReader(volume),
      m_expandedOnce(false),
      m_repaintCounter(0) {
  // Reserved up front so the pushes in WalkDirectory, which stop at kMaxDepth, never reallocate.
  m_clusterStack.reserve(kMaxDepth);
}

uint32_t CFatScanner::Run() {
  // The file-system check comes before anything is created, so a wrong volume leaves the catalogue
  // untouched.
  if (m_volume->m_fsType != kFsFat) return kErrWrongFsType;
  if (Stopped()) return 0;
  // Identifier 1 belongs to the root created below, so the first TakeId after this returns 2.
  m_volume->m_nextId = 2;

  const FILETIME now = platform::CurrentUtcFileTime();
  CFolderEntry* root = new (std::nothrow) CFolderEntry(1, 0xFFFFFFFFu, 0);
  if (root == nullptr) return kErrFatRootItem;
  root->SetCreationTime(now.dwLowDateTime, now.dwHighDateTime);
  root->SetModificationTime(now.dwLowDateTime, now.dwHighDateTime);
  if (m_folderMap == nullptr || m_tree == nullptr) {
    delete root;  // no catalogue to hold it
    return kErrFatRootItem;
  }
  m_folderMap->Enter(1, root);
  const TreeItem rootItem = root->InsertAsRoot(".", false, m_tree);
  // The root is already entered in the folder map at this point, so it is not deleted here.
  if (rootItem == 0) return kErrFatRootItem;
  m_tree->SelectItem(rootItem);

  // The deep scan's records are kept only when it runs: the default scan
  // does exactly what it always did.
  std::unique_ptr<CFatDeepScan> deep;
  // A failed allocation leaves m_deep null and the scan goes on without deep records; m_deep is
  // cleared before `deep` destroys the object it points to.
  if (m_volume->DeepScan()) {
    deep.reset(new (std::nothrow) CFatDeepScan(this));
    m_deep = deep.get();
  }
  // A volume with no fixed root region keeps its root directory in a cluster chain (FAT32);
  // otherwise the root is the fixed sector region of FAT12/16.
  if (m_volume->GetRootDirSectors() == 0) {
    uint32_t rootCluster = m_volume->GetRootCluster();
    m_volume->MaskCluster(&rootCluster);
    WalkDirectory(rootCluster, false, rootItem, root);
  } else {
    ScanRootRegion(rootItem, root);
  }
  if (m_deep != nullptr && !Stopped()) m_deep->Run(root);
  m_deep = nullptr;
  // Resets the progress bar once the scan has finished.
  if (m_progress != nullptr) m_progress->Send(PBM_SETPOS, 0, 0);
  return 0;
}

// Reads the whole fixed root region at once; an allocation failure or a short read returns false
// before any entry is catalogued.
bool CFatScanner::ScanRootRegion(TreeItem item, CFolderEntry* folder) {
  const uint32_t sectors = m_volume->GetRootDirSectors();
  if (sectors == 0) return false;
  const uint32_t bytesPerSector = m_volume->BytesPerSector();
  std::vector<uint8_t> region;
  try {
    region.resize(static_cast<size_t>(sectors) * bytesPerSector);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t error = 0;
  if (m_volume->ReadSectors(m_volume->GetRootDirFirstSector(), region.data(), &error, sectors) != sectors)
    return false;
  CFatNameAccumulator accumulator;
  ScanEntries(region.data(), static_cast<uint32_t>(region.size()), &accumulator, false, item, folder);
  return true;
}

FILETIME CFatScanner::StampToFileTime(uint16_t date, uint16_t time, uint8_t tenths) {
  // The cache key packs date and time into one word, and the slot index XORs its bytes together.
  // Example: date 0x5A21, time 0x6000 gives key 0x5A216000, and 0x00 ^ 0x60 ^ 0x21 = 0x41, so slot
  // 65.
  const uint32_t key = (static_cast<uint32_t>(date) << 16) | time;
  // Tenths of 100 or more add a second, so the same key with a different flag must miss the cache.
  const bool extraSecond = tenths >= 100;
  StampSlot& slot = m_stamps[(key ^ (key >> 8) ^ (key >> 16)) & 0xFF];
  // A colliding stamp overwrites the slot; key 0 is neither stored nor matched.
  if (key != 0 && slot.key == key && slot.extraSecond == extraSecond) return slot.value;
  FILETIME value;
  // An impossible stamp stands for the time of the conversion: never reused.
  if (ConvertFatTime(date, time, tenths, &value) && key != 0) {
    slot.key = key;
    slot.extraSecond = extraSecond;
    slot.value = value;
  }
  return value;
}

// How many clusters from `cluster` on its chain holds side by side (a hint
// for merging reads; at most a read's worth).
uint32_t CFatScanner::ContiguousRun(CFatTable* table, uint32_t cluster) const {
  // Counts successors that are exactly cluster+1, capped at one read's worth of clusters. Example:
  // with a cap of 4 and a chain 10→11→12→20, the result is 3. A failed FAT read or a null table
  // stops the count early.
  if (table == nullptr) return 1;
  const uint32_t clusterBytes = std::max<uint32_t>(1, m_volume->BytesPerCluster());
  const uint32_t limit = std::max<uint32_t>(1, CFatDirectoryReader::kMaxReadBytes / clusterBytes);
  uint32_t run = 1;
  uint32_t next = 0;
  while (run < limit && table->GetFatEntry(cluster, &next) && next == cluster + 1) {
    cluster = next;
    ++run;
  }
  return run;
}

// Post-increment: returns the current identifier and advances the shared counter.
uint32_t CFatScanner::TakeId() { return m_volume->m_nextId++; }

// Only the two innermost directories are checked: a "." entry names the directory being walked and
// ".." names its parent. Entries pointing further up are caught by the full stack search in
// WalkDirectory.
bool CFatScanner::IsOnTopOfStack(uint32_t cluster) const {
  const size_t depth = m_clusterStack.size();
  if (depth >= 1 && m_clusterStack[depth - 1] == cluster) return true;
  if (depth >= 2 && m_clusterStack[depth - 2] == cluster) return true;
  return false;
}

bool CFatScanner::WalkDirectory(uint32_t firstCluster, bool deleted, TreeItem item, CFolderEntry* folder) {
  // Each of these limits returns true, so the caller carries on with its other entries; false
  // comes only from the allocation failure below.
  if (m_clusterStack.size() > kMaxDepth - 1) return true;
  if (std::find(m_clusterStack.begin(), m_clusterStack.end(), firstCluster) != m_clusterStack.end()) return true;
  if (++m_walks[firstCluster] > kMaxWalksPerCluster) return true;

  // Kept off the stack: walks nest up to 1024 deep on a worker thread's stack.
  std::unique_ptr<CFatNameAccumulator> accumulator(new (std::nothrow) CFatNameAccumulator());
  if (accumulator == nullptr) return false;
  // Pushed after the allocation, so a failed allocation leaves the stack unchanged; popped once
  // the chain is done.
  m_clusterStack.push_back(firstCluster);

  CFatTable* table = m_volume->FatTable();
  CChainGuard chain;
  // One accumulator serves the whole chain, so a long name whose pieces span two clusters is still
  // joined.
  uint32_t cluster = firstCluster;
  for (;;) {
    if (Stopped()) break;
    if (!chain.Visit(cluster)) break;  // the chain loops back: its clusters were scanned already
    // The first cluster is already counted in m_walks; only clusters further along the chain count
    // here.
    if (cluster != firstCluster && ++m_chainReads[cluster] > kMaxWalksPerCluster) break;
    // The bytes stay valid while this cluster's entries are taken: the
    // subdirectories they name are walked (and read) only after that.
    const uint8_t* bytes = m_directoryReader.Read(cluster, ContiguousRun(table, cluster));
    if (bytes == nullptr) break;
    uint32_t consumed = 0;
    // Only one cluster's entries are taken per pass, even when the reader fetched more; the
    // following clusters come back through the FAT.
    const bool whole = ScanEntries(bytes, m_volume->BytesPerCluster(), accumulator.get(), deleted, item, folder,
                                   m_deep != nullptr ? &consumed : nullptr);
    if (m_deep != nullptr) m_deep->NoteDirectoryRead(cluster, consumed);
    // An end marker does not stop the chain, because ScanEntries still returns true then; only a
    // rejected entry, a failed add or a stop ends the walk here.
    if (!whole) break;
    uint32_t next = 0;
    if (table == nullptr) break;
    table->GetFatEntry(cluster, &next);  // a failed read leaves 0: the chain ends
    // Values below 2, end-of-chain markers and bad-cluster markers end the chain.
    if (next < 2 || table->IsEndOfChain(next) || table->IsBadCluster(next)) break;
    cluster = next;
  }

  m_clusterStack.pop_back();
  // The counter runs 0..30, so the tree is repainted on every 31st finished walk.
  if (m_repaintCounter >= 30) {
    m_repaintCounter = 0;
    if (m_tree != nullptr) m_tree->Invalidate();
  } else {
    ++m_repaintCounter;
  }
  return true;
}

bool CFatScanner::ScanEntries(const uint8_t* entries, uint32_t length, CFatNameAccumulator* accumulator,
                              bool inheritedDeleted, TreeItem item, CFolderEntry* folder, uint32_t* consumed) {
  // `taken` stays at the full length when no end marker is met. An end marker in the third entry
  // sets it to three entries' bytes, counting the marker itself.
  bool result = true;
  std::vector<Subdirectory> subdirectories;
  uint32_t offset = 0;
  uint32_t taken = length;
  // A trailing remainder shorter than one entry is ignored.
  for (; offset + kFatEntrySize <= length; offset += kFatEntrySize) {
    const uint8_t* entry = entries + offset;
    if (entry[0] == kFatEntryEnd) {
      taken = offset + kFatEntrySize;
      break;
    }
    const bool deleted = entry[0] == kFatEntryDeleted;
    // The long-name test masks the attribute byte to its low six bits; it is used only after
    // CheckEntry has accepted the entry.
    const bool isLong = (entry[11] & 0x3F) == kFatAttrLongName;
    if (!m_volume->CheckEntry(entry)) {
      accumulator->Clear();
      // A live folder's entries were written by a file system, so one odd
      // entry (a deleted long-name piece that lost its attribute, a tool's
      // NUL-padded extension) must not hide the live files after it. A
      // deleted folder's cluster may hold anything since: there the first
      // implausible entry ends the buffer.
      if (!inheritedDeleted) continue;
      result = false;
      taken = offset;
      break;
    }
    if (isLong) {
      TakeLongNamePiece(entry, deleted, accumulator);
      continue;
    }
    // A volume label clears any gathered long name, so that name cannot attach to the next short
    // entry.
    if (entry[11] & kFatAttrVolumeLabel) {
      accumulator->Clear();
      continue;
    }
    const bool took = TakeShortEntry(entry, deleted, accumulator, inheritedDeleted, item, folder, &subdirectories);
    // Cleared after every short entry, whether or not it was taken, so a long name names at most
    // one entry.
    accumulator->Clear();
    if (!took) {
      result = false;
      taken = offset;
      break;
    }
  }
  if (consumed != nullptr) *consumed = taken;

  // Subdirectories found before an early break are still walked. The walks' own results are
  // ignored, and only a stop request ends the loop with false.
  for (const Subdirectory& sub : subdirectories) {
    WalkDirectory(sub.firstCluster, sub.deleted, sub.item, sub.folder);
    if (Stopped()) return false;
  }
  return result;
}

// Long-name pieces arrive last piece first. A live piece starts a new name when its checksum
// differs or it carries the last-piece flag. A deleted piece has lost its sequence byte, so only
// the checksum and the padding test below decide.
void CFatScanner::TakeLongNamePiece(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator) {
  const uint8_t checksum = entry[13];
  const uint8_t sequence = entry[0];
  uint16_t piece[13];
  FatLongNamePiece(entry, piece);

  if (!deleted) {
    if (accumulator->checksum != checksum || (sequence & kFatLastLongPiece) != 0) accumulator->Clear();
  } else if (accumulator->checksum != checksum) {
    accumulator->Clear();
  } else if (!accumulator->IsEmpty()) {
    // The sequence byte is lost: only a full middle piece can follow.
    for (uint16_t c : piece) {
      // 0x0000 and 0xFFFF occur only as the terminator and padding of a name's final piece, and
      // that piece is read first, so such a piece after others starts a new name.
      if (c == 0x0000 || c == 0xFFFF) {
        accumulator->Clear();
        break;
      }
    }
  }
  if (accumulator->checksum != checksum) {
    // A live piece with a new checksum but no last-piece flag cannot start a name and is dropped.
    if (!deleted && (sequence & kFatLastLongPiece) == 0) return;  // an orphan piece
    accumulator->checksum = checksum;
  }
  if (accumulator->count > CFatNameAccumulator::kMaxCount) {
    // Drop the 13 characters nearest the end to make room in front.
    uint16_t* chars = accumulator->characters;
    const int last = CFatNameAccumulator::kCapacity - 1;
    std::memmove(chars + last - accumulator->count + 13, chars + last - accumulator->count,
                 static_cast<size_t>(accumulator->count - 13) * sizeof(uint16_t));
    accumulator->count = CFatNameAccumulator::kMaxCount;
  }
  // The piece's three character groups go in from the last (11-12) to the first (0-4).
  CFatVolume::AppendNamePiece(accumulator, piece + 11, 2);
  CFatVolume::AppendNamePiece(accumulator, piece + 5, 6);
  CFatVolume::AppendNamePiece(accumulator, piece, 5);
}

const char* CFatScanner::DisplayName(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator) {
  // A deleted entry's first name byte is overwritten, so its checksum cannot match; only live
  // entries drop a long name over a checksum mismatch.
  if (!accumulator->IsEmpty() && !deleted && FatShortNameChecksum(entry) != accumulator->checksum)
    accumulator->Clear();

  char* const longName = m_longName;
  const int longNameSize = sizeof(m_longName);
  longName[0] = '\0';
  if (!accumulator->IsEmpty()) {
    int written = AsciiWideToAnsi(accumulator->Name(), accumulator->count, longName, longNameSize - 1);
    // A negative or zero count leaves the long name empty, and the 8.3 name is used instead.
    if (written < 0) written = WideToAnsi(accumulator->Name(), accumulator->count, longName, longNameSize - 1);
    longName[written > 0 ? written : 0] = '\0';
  }
  if (longName[0] != '\0') return longName;

  std::string shortBytes = FatShortNameBytes(entry);
  // Deletion overwrites the first byte, so "?" stands in for the lost character.
  if (deleted) shortBytes[0] = '?';
  int shortLength;
  if (IsAscii(shortBytes)) {
    shortLength = static_cast<int>(shortBytes.size());
    std::memcpy(m_shortName, shortBytes.data(), shortBytes.size());
  } else {
    // A conversion result of zero or less yields an empty name.
    shortLength = platform::OemToCatalogue(shortBytes.data(), static_cast<int>(shortBytes.size()), m_shortName,
                                           sizeof(m_shortName) - 1);
  }
  m_shortName[shortLength > 0 ? shortLength : 0] = '\0';
  return m_shortName;
}

bool CFatScanner::TakeShortEntry(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator,
                                 bool inheritedDeleted, TreeItem item, CFolderEntry* folder,
                                 std::vector<Subdirectory>* subdirectories) {
  // The scanner's buffers: this runs between walks, never inside one.
  const char* displayName = DisplayName(entry, deleted, accumulator);

  uint32_t firstCluster = FatEntryFirstCluster(entry);
  m_volume->MaskCluster(&firstCluster);
  const bool effectiveDeleted = inheritedDeleted || deleted;
  uint32_t creationLow, creationHigh, modificationLow, modificationHigh;
  const TreeItem current = Current();

  if (entry[11] & kFatAttrDirectory) {
    // Entries with cluster 0, "." and "..", and entries pointing at the current or parent
    // directory return true without cataloguing, so the scan continues past them.
    if (firstCluster == 0 || IsOnTopOfStack(firstCluster) || std::strcmp(displayName, ".") == 0 ||
        std::strcmp(displayName, "..") == 0)
      return true;
    // A folder the deep scan has already catalogued is not entered a second time.
    if (m_deep != nullptr && m_deep->IsFolderCatalogued(firstCluster)) return true;
    const uint32_t id = m_volume->m_nextId++;
    CFolderEntry* child = new (std::nothrow) CFolderEntry(id, firstCluster, 0);
    if (child == nullptr) return false;
    SplitFileTime(StampToFileTime(FatEntryCreationDate(entry), FatEntryCreationTime(entry),
                                    FatEntryCreationTenths(entry)),
                  &creationLow, &creationHigh);
    // Write stamps carry no tenths, so 0 is passed.
    SplitFileTime(StampToFileTime(FatEntryWriteDate(entry), FatEntryWriteTime(entry), 0), &modificationLow,
                  &modificationHigh);
    child->SetCreationTime(creationLow, creationHigh);
    child->SetModificationTime(modificationLow, modificationHigh);
    child->m_deleted = effectiveDeleted;
    m_folderMap->Enter(id, child);  // the map guards its own insertions against readers
    if (m_deep != nullptr) m_deep->NoteFolder(firstCluster, child);
    const TreeItem childItem =
        child->InsertUnderParent(displayName, effectiveDeleted, folder, m_tree, current, m_mainFrame);
    // A deleted folder marks its ancestors too, so they show that they hold deleted items.
    if (effectiveDeleted && folder != nullptr) folder->MarkDeletedUpward(m_tree, m_mainFrame, current);
    // Only the first folder to gain a child folder is expanded, once per scan.
    if (childItem != 0 && !m_expandedOnce) {
      m_tree->Expand(item);
      m_expandedOnce = true;
    }
    // The walk is deferred until ScanEntries has taken the rest of this buffer.
    subdirectories->push_back({firstCluster, effectiveDeleted, childItem, child});
    return true;
  }

  SplitFileTime(StampToFileTime(FatEntryCreationDate(entry), FatEntryCreationTime(entry),
                                  FatEntryCreationTenths(entry)),
                &creationLow, &creationHigh);
  SplitFileTime(StampToFileTime(FatEntryWriteDate(entry), FatEntryWriteTime(entry), 0), &modificationLow,
                &modificationHigh);
  // An identifier is used up even when there is no folder to add the file to.
  const uint32_t id = m_volume->m_nextId++;
  if (folder != nullptr) {
    // One CFatFreeRuns is made at the first deleted file and shared, so each FAT entry is read at
    // most once across all estimates; live files get kRecoverableUnknown.
    if (effectiveDeleted && !m_freeRuns && m_volume->FatTable() != nullptr)
      m_freeRuns.reset(new CFatFreeRuns(*m_volume->FatTable(), m_volume->ClusterCount()));
    const int8_t recoverable =
        effectiveDeleted && m_freeRuns
            ? EstimateFatRecoverable(*m_freeRuns, firstCluster, FatEntrySize(entry), m_volume->BytesPerCluster())
            : kRecoverableUnknown;
    // The lock covers both AddFile and writing the estimate into the new record; bad_alloc is
    // caught inside so the lock is always released.
    if (m_lock != nullptr) m_lock->Lock();
    bool added = false;
    try {
      added = folder->AddFile(id, firstCluster, 0, displayName, FatEntrySize(entry), 0, creationLow, creationHigh,
                              modificationLow, modificationHigh, effectiveDeleted);
      if (added) folder->m_files.back().m_recoverable = recoverable;
    } catch (const std::bad_alloc&) {
      added = false;
    }
    if (m_lock != nullptr) m_lock->Unlock();
    if (!added) return false;
  }
  if (effectiveDeleted && folder != nullptr) folder->MarkDeletedUpward(m_tree, m_mainFrame, current);
  // UM_FOLDER_GREW is sent only when the folder being filled is the item currently shown.
  if (m_mainFrame != nullptr && current != 0 && current == item) m_mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(current), 0);
  return true;
}

}  // namespace restavo
