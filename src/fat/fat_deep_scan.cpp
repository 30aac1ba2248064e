/*
 * Looks for lost directory content in the clusters the FAT marks free, after the normal walk. The
 * free-space pass records two kinds of find: clusters that start a folder, with their "." entry,
 * and stretches of consecutive sectors that hold directory entries. Found folders then take names
 * from entries in those stretches and are catalogued parents first, each walked by the scanner.
 * Sectors still unread in the stretches end up under placeholder top-level folders. Throughout,
 * m_read records the sectors already read as directory content, so no sector is catalogued twice.
 * m_foldersByCluster maps clusters to catalogue folders, so that a found folder can hang below its
 * parent.
 */
#include "fat/fat_deep_scan.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <unordered_set>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "fat/fat_entry_sector_check.h"
#include "fat/fat_scanner.h"
#include "fat/fat_table.h"
#include "fat/fat_volume.h"

namespace restavo {

namespace {

// Placeholders stand for folders the scan cannot read: no cluster to recover from.
constexpr uint32_t kPlaceholderReference = 0xFFFFFFFFu;

}  // namespace

// Sector counts and sizes are clamped to at least 1 because later code divides by them.
// m_progressShown starts outside 0..kProgressSteps, so the first ReportProgress always sends a
// position.
CFatDeepScan::CFatDeepScan(CFatScanner* scanner)
    : m_scanner(scanner),
      m_volume(scanner->m_volume),
      m_sectorsPerCluster(std::max<uint32_t>(1, scanner->m_volume->SectorsPerCluster())),
      m_bytesPerSector(std::max<uint32_t>(1, scanner->m_volume->BytesPerSector())),
      m_freeSpacePass(false),
      m_read(scanner->m_volume->SectorsPerCluster()),
      m_progressShown(kProgressSteps + 1) {}

void CFatDeepScan::NoteDirectoryRead(uint32_t cluster, uint32_t bytes) {
  if (cluster < 2 || bytes == 0) return;
  // Rounds up to whole sectors from the cluster's first one. Example: 1000 bytes at 512 bytes per
  // sector mark 2 sectors.
  m_read.Mark(cluster, 0, (bytes + m_bytesPerSector - 1) / m_bytesPerSector);
}

// emplace keeps the first folder entered for a cluster; a later one for the same cluster is
// ignored.
void CFatDeepScan::NoteFolder(uint32_t cluster, CFolderEntry* folder) { m_foldersByCluster.emplace(cluster, folder); }

bool CFatDeepScan::IsFolderCatalogued(uint32_t cluster) const {
  // False before the free-space pass has begun, whatever m_read holds.
  return m_freeSpacePass && cluster >= 2 && m_read.IsRead(cluster, 0);
}

void CFatDeepScan::Run(CFolderEntry* root) {
  // Cluster 0 stands for the root in ".." entries, so found folders naming it hang below the root.
  m_foldersByCluster.emplace(0, root);
  if (m_volume->GetRootDirSectors() == 0) {
    uint32_t rootCluster = m_volume->GetRootCluster();
    // Masked like the cluster numbers read from entries, so the lookups match.
    m_volume->MaskCluster(&rootCluster);
    m_foldersByCluster.emplace(rootCluster, root);
  }
  m_freeSpacePass = true;
  if (m_scanner->m_mainFrame != nullptr) m_scanner->m_mainFrame->Send(UM_SCAN_STAGE, kScanStageFreeSpace, 0);

  // Folder starts are catalogued before loose entries. Walking a found folder marks its sectors
  // read, so the loose pass skips them. Naming needs both kinds of find, so it comes after the
  // search and before cataloguing.
  FindInFreeSpace();
  if (m_scanner->Stopped()) return;
  NameFoundFolders();
  CatalogueFolderStarts();
  if (m_scanner->Stopped()) return;
  CatalogueLooseEntries();
}

// ---- Finding directory content in free clusters ----

void CFatDeepScan::FindInFreeSpace() {
  CFatTable* table = m_volume->FatTable();
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  if (table == nullptr || clusterBytes == 0) return;
  // A run of free clusters is read at once, at most kReadBytes' worth.
  const uint32_t maxRun = std::max<uint32_t>(1, kReadBytes / clusterBytes);
  // Clusters past those the table has entries for are never free.
  const uint64_t tableEntries = static_cast<uint64_t>(m_volume->FatSectors()) * m_bytesPerSector * 8 /
                                static_cast<uint64_t>(std::max<int32_t>(12, m_volume->FatType()));
  const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(m_volume->ClusterCount()) + 2, tableEntries);
  if (m_scanner->m_progress != nullptr) m_scanner->m_progress->Send(PBM_SETRANGE32, 0, kProgressSteps);

  std::vector<uint8_t> buffer;
  uint64_t cluster = 2;
  while (cluster < end) {
    if (m_scanner->Stopped()) return;
    // The next run of free clusters, at most a read's worth.
    uint32_t value = 0;
    while (cluster < end && !(table->GetFatEntry(static_cast<uint32_t>(cluster), &value) && value == 0)) ++cluster;
    if (cluster >= end) break;
    const uint32_t first = static_cast<uint32_t>(cluster);
    uint32_t count = 1;
    while (count < maxRun && cluster + count < end &&
           table->GetFatEntry(static_cast<uint32_t>(cluster + count), &value) && value == 0)
      ++count;
    cluster += count;

    // buffer is reused across runs; when the whole run cannot be read, each cluster is read again
    // alone.
    if (ReadFreeRun(first, count, &buffer)) {
      for (uint32_t i = 0; i < count; ++i)
        ExamineCluster(first + i, buffer.data() + static_cast<size_t>(i) * clusterBytes);
    } else {
      // A bad sector somewhere in the run costs only the clusters that hold one.
      for (uint32_t i = 0; i < count; ++i) {
        if (m_scanner->Stopped()) return;
        if (ReadFreeRun(first + i, 1, &buffer)) ExamineCluster(first + i, buffer.data());
      }
    }
    // Progress counts every cluster passed, free or not, out of the clusters up to end.
    ReportProgress(cluster - 2, end - 2);
  }
}

bool CFatDeepScan::ReadFreeRun(uint32_t first, uint32_t count, std::vector<uint8_t>* buffer) {
  try {
    buffer->resize(static_cast<size_t>(count) * m_volume->BytesPerCluster());
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t error = 0;
  const uint32_t sectors = count * m_sectorsPerCluster;
  // Only a complete read counts; a partial one fails the run.
  return m_volume->ReadSectors(m_volume->ClusterToSector(first), buffer->data(), &error, sectors) == sectors;
}

void CFatDeepScan::ExamineCluster(uint32_t cluster, const uint8_t* bytes) {
  // A cluster none of whose sectors the walk has read can start a folder.
  const bool untouched = m_read.IsUntouched(cluster);
  if (untouched) {
    uint32_t parent = 0;
    if (IsFolderStart(*m_volume, bytes, m_volume->BytesPerCluster(), cluster, &parent)) {
      FolderStart start;
      start.cluster = cluster;
      start.parent = parent;
      // The "." entry is kept for its time stamps, which the catalogued folder takes later.
      std::copy(bytes, bytes + kFatEntrySize, start.dot);
      try {
        m_folderStarts.push_back(start);
      } catch (const std::bad_alloc&) {
        // Out of memory on a volume made of folder starts: keep what was found.
      }
      // The cluster is not also checked for loose entries: walking the found folder reads it.
      return;
    }
  }
  // By sector: a cluster whose first sector now holds file data can still
  // hold entries in the others.
  for (uint32_t sector = 0; sector < m_sectorsPerCluster; ++sector) {
    // Sectors the walk already read are not checked again.
    if (!untouched && m_read.IsRead(cluster, sector)) continue;
    const LooseSector verdict =
        CheckLooseEntrySector(*m_volume, bytes + static_cast<size_t>(sector) * m_bytesPerSector, m_bytesPerSector);
    // A sector that ends its entries closes the stretch, so the next sector starts a new one.
    if (verdict != LooseSector::kNone) AddLooseSector(cluster, sector, verdict == LooseSector::kEntriesEnded);
  }
}

void CFatDeepScan::AddLooseSector(uint32_t cluster, uint32_t sector, bool ended) {
  if (!m_stretches.empty()) {
    EntryStretch& last = m_stretches.back();
    // Finds the stretch's last sector as cluster and sector. Example: 4 sectors per cluster, a
    // stretch at cluster 10 sector 2 with count 2 ends in cluster 10 sector 3, so cluster 11
    // sector 0 follows it.
    const uint64_t lastSector = static_cast<uint64_t>(last.sector) + last.count - 1;
    const uint64_t lastCluster = last.cluster + lastSector / m_sectorsPerCluster;
    const uint32_t lastInCluster = static_cast<uint32_t>(lastSector % m_sectorsPerCluster);
    const bool follows = (cluster == lastCluster && sector == lastInCluster + 1) ||
                         (cluster == lastCluster + 1 && sector == 0 && lastInCluster == m_sectorsPerCluster - 1);
    if (follows && !last.ended) {
      ++last.count;
      last.ended = ended;
      return;
    }
  }
  try {
    m_stretches.push_back({cluster, sector, 1, ended});
  } catch (const std::bad_alloc&) {
    // Out of memory on a volume made of entry sectors: keep what was found.
  }
}

void CFatDeepScan::ReportProgress(uint64_t done, uint64_t total) {
  CMessageTarget* progress = m_scanner->m_progress;
  if (progress == nullptr || total == 0) return;
  // done is clamped to total and scaled to kProgressSteps; a position is sent only when it
  // changes.
  const uint32_t position = static_cast<uint32_t>(std::min(done, total) * kProgressSteps / total);
  if (position == m_progressShown) return;
  m_progressShown = position;
  progress->Send(PBM_SETPOS, position, 0);
}

// ---- Reading found sectors again ----

bool CFatDeepScan::ReadSectorsOf(uint32_t cluster, uint32_t sector, uint32_t count, std::vector<uint8_t>* buffer) {
  try {
    buffer->resize(static_cast<size_t>(count) * m_bytesPerSector);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint32_t error = 0;
  // sector counts from the cluster's first sector and may run on into the clusters after it.
  return m_volume->ReadSectors(m_volume->ClusterToSector(cluster) + sector, buffer->data(), &error, count) == count;
}

template <typename Visit>
void CFatDeepScan::ForEachUnreadPiece(const EntryStretch& stretch, Visit visit) const {
  // Pieces are cut at read sectors and kept to a read's worth.
  const uint32_t maxSectors = std::max<uint32_t>(1, kReadBytes / m_bytesPerSector);
  uint32_t pieceCluster = 0, pieceSector = 0, pieceCount = 0;
  for (uint32_t i = 0; i < stretch.count; ++i) {
    const uint64_t at = static_cast<uint64_t>(stretch.sector) + i;
    const uint32_t cluster = static_cast<uint32_t>(stretch.cluster + at / m_sectorsPerCluster);
    const uint32_t sector = static_cast<uint32_t>(at % m_sectorsPerCluster);
    // A read sector closes the current piece and is skipped; a full piece is closed and the sector
    // starts a new one.
    if (m_read.IsRead(cluster, sector) || pieceCount == maxSectors) {
      if (pieceCount > 0) visit(pieceCluster, pieceSector, pieceCount);
      pieceCount = 0;
      if (m_read.IsRead(cluster, sector)) continue;
    }
    if (pieceCount == 0) {
      pieceCluster = cluster;
      pieceSector = sector;
    }
    ++pieceCount;
  }
  if (pieceCount > 0) visit(pieceCluster, pieceSector, pieceCount);
}

// ---- Folders found again ----

// A found folder whose entry survives among the loose entries takes its name.
void CFatDeepScan::NameFoundFolders() {
  if (m_folderStarts.empty()) return;
  std::unordered_set<uint32_t> starts;
  // A set of the found starts' clusters, so each entry is checked against them quickly.
  for (const FolderStart& start : m_folderStarts) starts.insert(start.cluster);
  std::vector<uint8_t> bytes;
  std::unique_ptr<CFatNameAccumulator> accumulator(new (std::nothrow) CFatNameAccumulator());
  if (accumulator == nullptr) return;
  for (const EntryStretch& stretch : m_stretches) {
    if (m_scanner->Stopped()) return;
    ForEachUnreadPiece(stretch, [&](uint32_t cluster, uint32_t sector, uint32_t count) {
      // Long-name pieces therefore never join across pieces; the catalogue's pass hands over each
      // piece separately too.
      accumulator->Clear();  // as the catalogue will take them: piece by piece
      if (!ReadSectorsOf(cluster, sector, count, &bytes)) return;
      for (size_t offset = 0; offset + kFatEntrySize <= bytes.size(); offset += kFatEntrySize) {
        const uint8_t* entry = bytes.data() + offset;
        if (entry[0] == kFatEntryEnd) break;
        const bool deleted = entry[0] == kFatEntryDeleted;
        // Only the low six attribute bits are compared, as the long-name mark uses them.
        if ((entry[11] & 0x3F) == kFatAttrLongName) {
          m_scanner->TakeLongNamePiece(entry, deleted, accumulator.get());
          continue;
        }
        uint32_t first = FatEntryFirstCluster(entry);
        // Masked, so it compares with the masked clusters of the starts.
        m_volume->MaskCluster(&first);
        // Only directory entries that point at a found start are used; the first name found for a
        // cluster is kept.
        if ((entry[11] & kFatAttrVolumeLabel) == 0 && (entry[11] & kFatAttrDirectory) != 0 &&
            starts.count(first) != 0 && m_foundNames.count(first) == 0) {
          const std::string name = m_scanner->DisplayName(entry, deleted, accumulator.get());
          // "." and ".." name the folder itself or its parent, not the found folder.
          if (name != "." && name != "..") m_foundNames.emplace(first, name);
        }
        // A short entry ends its long name, so pieces gathered belong only to the entry after
        // them.
        accumulator->Clear();
      }
    });
  }
}

void CFatDeepScan::CatalogueFolderStarts() {
  // Parents before their subfolders: a folder whose ".." names another found
  // folder waits for it, so that it hangs below it (and is walked once).
  std::unordered_map<uint32_t, size_t> byCluster;
  for (size_t i = 0; i < m_folderStarts.size(); ++i) byCluster.emplace(m_folderStarts[i].cluster, i);
  // state 1 marks a folder on the current climb, so a ".." cycle stops it instead of looping.
  std::vector<uint8_t> state(m_folderStarts.size(), 0);  // 0 waiting, 1 on the path, 2 done
  std::vector<size_t> path;
  for (size_t i = 0; i < m_folderStarts.size(); ++i) {
    if (m_scanner->Stopped()) return;
    // Go up the ".." links to the first folder whose parent is not waiting.
    path.clear();
    size_t at = i;
    // Stops at a folder whose parent was not found, or at one already on the path or done.
    // Example: A's ".." names found B, and B's names no found folder; then the path is [A, B] and
    // B is catalogued before A. In a cycle A-B, the climb stops back at A, and B then gets a
    // placeholder parent.
    while (state[at] == 0) {
      state[at] = 1;
      path.push_back(at);
      const auto parent = byCluster.find(m_folderStarts[at].parent);
      if (parent == byCluster.end()) break;
      at = parent->second;
    }
    // Reversed, so each ancestor is catalogued before the folders below it.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (m_scanner->Stopped()) return;
      CatalogueFolderStart(m_folderStarts[*it]);
      state[*it] = 2;
    }
  }
}

void CFatDeepScan::CatalogueFolderStart(const FolderStart& start) {
  // Walked since it was found: reached through an entry of another folder.
  if (m_read.IsRead(start.cluster, 0)) return;
  // The parent is a catalogued folder or a placeholder; null only when no placeholder could be
  // made.
  CFolderEntry* parent = ParentFolder(start.parent);
  if (parent == nullptr) return;

  CFolderMap* folderMap = m_scanner->m_folderMap;
  const uint32_t id = m_scanner->TakeId();
  // The folder's reference is its own first cluster.
  CFolderEntry* folder = new (std::nothrow) CFolderEntry(id, start.cluster, 0);
  if (folder == nullptr) return;
  // The stamps come from the folder's own "." entry, kept when it was found.
  const FILETIME creation = m_scanner->StampToFileTime(FatEntryCreationDate(start.dot), FatEntryCreationTime(start.dot),
                                                       FatEntryCreationTenths(start.dot));
  const FILETIME modification = m_scanner->StampToFileTime(FatEntryWriteDate(start.dot), FatEntryWriteTime(start.dot), 0);
  folder->SetCreationTime(creation.dwLowDateTime, creation.dwHighDateTime);
  folder->SetModificationTime(modification.dwLowDateTime, modification.dwHighDateTime);
  // Found in free space, so it counts as deleted.
  folder->m_deleted = true;
  folderMap->Enter(id, folder);
  // Noted before the walk, so folders found later whose ".." names this cluster hang below it.
  NoteFolder(start.cluster, folder);

  // A folder whose name is lost says where it was found.
  std::string name;
  const auto found = m_foundNames.find(start.cluster);
  if (found != m_foundNames.end()) {
    name = found->second;
  } else {
    char text[32];
    // Example: cluster 1234 gives "$$folder_1234".
    std::snprintf(text, sizeof(text), "$$folder_%u", static_cast<unsigned>(start.cluster));
    name = text;
  }
  const TreeItem current = m_scanner->Current();
  const TreeItem item =
      folder->InsertUnderParent(name.c_str(), true, parent, m_scanner->m_tree, current, m_scanner->m_mainFrame);
  parent->MarkDeletedUpward(m_scanner->m_tree, m_scanner->m_mainFrame, current);
  // Walks the folder's content from its cluster, below the tree item just inserted.
  m_scanner->WalkDirectory(start.cluster, true, item, folder);
}

CFolderEntry* CFatDeepScan::ParentFolder(uint32_t parentCluster) {
  // Lookup order: a catalogued folder, then an existing placeholder, then a new one. The
  // placeholder is kept per cluster, so all orphans with the same parent share it.
  const auto known = m_foldersByCluster.find(parentCluster);
  if (known != m_foldersByCluster.end()) return known->second;
  const auto placeholder = m_placeholders.find(parentCluster);
  if (placeholder != m_placeholders.end()) return placeholder->second;
  CFolderEntry* made = MakePlaceholder("$$folder_", parentCluster);
  if (made != nullptr) m_placeholders.emplace(parentCluster, made);
  return made;
}

// A top-level folder standing for one the scan cannot name or place.
CFolderEntry* CFatDeepScan::MakePlaceholder(const char* prefix, uint32_t cluster) {
  const uint32_t id = m_scanner->TakeId();
  // kPlaceholderReference gives it no cluster to recover from.
  CFolderEntry* folder = new (std::nothrow) CFolderEntry(id, kPlaceholderReference, 0);
  if (folder == nullptr) return nullptr;
  folder->m_deleted = true;
  m_scanner->m_folderMap->Enter(id, folder);
  char text[40];
  std::snprintf(text, sizeof(text), "%s%u", prefix, static_cast<unsigned>(cluster));
  folder->InsertAsRoot(text, true, m_scanner->m_tree);
  return folder;
}

// ---- Loose entries ----

void CFatDeepScan::CatalogueLooseEntries() {
  CFolderEntry* placeholder = nullptr;
  uint32_t runCluster = 0;
  // Example: a stretch ending in cluster 10 gives runEnd 11. The next stretch stays in the run if
  // it starts at 11, and starts a new one at 12.
  uint64_t runEnd = 0;  // the cluster after the run's last one
  for (const EntryStretch& stretch : m_stretches) {
    if (m_scanner->Stopped()) return;
    const uint64_t lastSector = static_cast<uint64_t>(stretch.sector) + stretch.count - 1;
    const uint64_t lastCluster = stretch.cluster + lastSector / m_sectorsPerCluster;
    // One placeholder per run of clusters holding loose entries.
    if (placeholder == nullptr || stretch.cluster > runEnd) {
      placeholder = nullptr;
      runCluster = stretch.cluster;
    }
    runEnd = lastCluster + 1;
    ForEachUnreadPiece(stretch, [&](uint32_t cluster, uint32_t sector, uint32_t count) {
      CatalogueSectors(cluster, sector, count, &placeholder, runCluster);
    });
  }
}

void CFatDeepScan::CatalogueSectors(uint32_t cluster, uint32_t sector, uint32_t count, CFolderEntry** placeholder,
                                    uint32_t runCluster) {
  std::vector<uint8_t> bytes;
  if (!ReadSectorsOf(cluster, sector, count, &bytes)) return;
  // Made only after a read succeeds, so an unreadable run leaves no empty placeholder; it is named
  // after the run's first cluster.
  if (*placeholder == nullptr) *placeholder = MakePlaceholder("$$entries_", runCluster);
  if (*placeholder == nullptr) return;
  // Marked before the entries are taken, so that a folder entry naming one
  // of these clusters is not walked over them again.
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = static_cast<uint64_t>(sector) + i;
    m_read.Mark(static_cast<uint32_t>(cluster + at / m_sectorsPerCluster),
                static_cast<uint32_t>(at % m_sectorsPerCluster), 1);
  }
  const std::vector<TreeItem> items = (*placeholder)->TreeItems();
  // Item 0 when the placeholder has no tree item.
  const TreeItem item = items.empty() ? 0 : items.front();
  std::unique_ptr<CFatNameAccumulator> accumulator(new (std::nothrow) CFatNameAccumulator());
  if (accumulator == nullptr) return;
  m_scanner->ScanEntries(bytes.data(), static_cast<uint32_t>(bytes.size()), accumulator.get(), true, item,
                         *placeholder);
}

}  // namespace restavo
