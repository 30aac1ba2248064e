// CFatDeepScan: the part of a deep scan that looks where the directory tree
// no longer leads. After the walk it reads the volume's free clusters in
// large sequential reads and finds directory content there:
// - a folder's first cluster (its "." and ".." entries), walked as a deleted
//   folder under the folder ".." names, or under a placeholder for it when
//   the catalogue does not know that folder;
// - sectors of entries from some folder's later clusters, catalogued under a
//   placeholder of their own, one per run of clusters.
// During the walk it records which sectors the walk read as directory content
// and which folder each cluster starts, so that nothing is read or catalogued
// twice.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fat/fat_directory_entry.h"
#include "fat/fat_directory_sectors.h"
#include "platform/tree_control.h"

namespace restavo {

class CFatScanner;
class CFatVolume;
class CFolderEntry;

class CFatDeepScan {
 public:
  explicit CFatDeepScan(CFatScanner* scanner);

  // The walk read the first `bytes` of `cluster`'s entries.
  void NoteDirectoryRead(uint32_t cluster, uint32_t bytes);
  // A folder record starts at `cluster` (the first one recorded stays).
  void NoteFolder(uint32_t cluster, CFolderEntry* folder);
  // During the free-space pass: a folder entry naming `cluster` is passed
  // over when that cluster was already read as a folder's first cluster.
  bool IsFolderCatalogued(uint32_t cluster) const;

  // Runs the free-space pass; `root` is the catalogue's root folder.
  void Run(CFolderEntry* root);

  // Free clusters are read this much at a time.
  static constexpr uint32_t kReadBytes = 1u << 20;
  // The progress bar's range over the free-space pass.
  static constexpr uint32_t kProgressSteps = 1000;

 private:
  struct FolderStart {
    uint32_t cluster;
    uint32_t parent;  // the cluster ".." names
    uint8_t dot[kFatEntrySize];
  };
  // Sectors of loose entries that follow each other on the volume.
  struct EntryStretch {
    uint32_t cluster;  // where the stretch starts
    uint32_t sector;   // its sector within that cluster
    uint32_t count;    // sectors
    bool ended;        // its last sector holds an end marker
  };

  void FindInFreeSpace();
  bool ReadFreeRun(uint32_t first, uint32_t count, std::vector<uint8_t>* buffer);
  void ExamineCluster(uint32_t cluster, const uint8_t* bytes);
  void AddLooseSector(uint32_t cluster, uint32_t sector, bool ended);
  void ReportProgress(uint64_t done, uint64_t total);

  void NameFoundFolders();
  void CatalogueFolderStarts();
  void CatalogueFolderStart(const FolderStart& start);
  CFolderEntry* ParentFolder(uint32_t parentCluster);
  CFolderEntry* MakePlaceholder(const char* prefix, uint32_t cluster);

  void CatalogueLooseEntries();
  void CatalogueSectors(uint32_t cluster, uint32_t sector, uint32_t count, CFolderEntry** placeholder,
                        uint32_t runCluster);
  bool ReadSectorsOf(uint32_t cluster, uint32_t sector, uint32_t count, std::vector<uint8_t>* buffer);
  // Calls `visit(cluster, sector, count)` for each piece of `stretch` that no
  // walk has read since it was found.
  template <typename Visit>
  void ForEachUnreadPiece(const EntryStretch& stretch, Visit visit) const;

  CFatScanner* m_scanner;
  CFatVolume* m_volume;
  uint32_t m_sectorsPerCluster;
  uint32_t m_bytesPerSector;
  bool m_freeSpacePass;
  CFatDirectorySectors m_read;
  std::unordered_map<uint32_t, CFolderEntry*> m_foldersByCluster;
  std::unordered_map<uint32_t, CFolderEntry*> m_placeholders;
  std::vector<FolderStart> m_folderStarts;
  std::unordered_map<uint32_t, std::string> m_foundNames;
  std::vector<EntryStretch> m_stretches;
  uint32_t m_progressShown;
};

}  // namespace restavo
