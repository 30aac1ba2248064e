// CFatScanner: one scan of a FAT volume's directory tree into the catalogue.
// Holds the scan context (the clusters of the directories on the path being
// walked, the windows and locks the scan reports to) and walks directories
// depth first: a buffer's entries first, then the subdirectories it held.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fat/fat_directory_entry.h"
#include "fat/fat_directory_reader.h"
#include "fat/fat_recoverability.h"
#include "volume/disk_volume.h"

namespace restavo {

class CFatDeepScan;
class CFatTable;
class CFatVolume;
class CFolderEntry;

class CFatScanner {
 public:
  CFatScanner(CFatVolume* volume, const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
              CTreeControl* tree, const CurrentItem* currentItem, CCriticalSection* catalogueLock,
              CMessageTarget* progress);

  uint32_t Run();

  // At most this many nested directories are walked.
  static constexpr uint32_t kMaxDepth = 1024;
  // A directory's first cluster is walked at most this often in one scan, and
  // a cluster reached further along a chain is read at most this often again:
  // entries of a hostile volume pointing at one directory from many places, or
  // at each cluster of one long chain, would otherwise multiply the reads (and
  // the entries catalogued) without end. So the work stays linear in the
  // volume's size, while a few deleted folders sharing a reused cluster each
  // still show what it holds.
  static constexpr uint32_t kMaxWalksPerCluster = 8;

 private:
  friend class CFatDeepScan;

  struct Subdirectory {
    uint32_t firstCluster;
    bool deleted;
    TreeItem item;
    CFolderEntry* folder;
  };

  bool WalkDirectory(uint32_t firstCluster, bool deleted, TreeItem item, CFolderEntry* folder);
  bool ScanRootRegion(TreeItem item, CFolderEntry* folder);
  // *consumed (when given) receives how many leading bytes of the buffer were
  // taken as entries: up to the end marker, or to the entry that ended it.
  bool ScanEntries(const uint8_t* entries, uint32_t length, CFatNameAccumulator* accumulator, bool inheritedDeleted,
                   TreeItem item, CFolderEntry* folder, uint32_t* consumed = nullptr);
  void TakeLongNamePiece(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator);
  bool TakeShortEntry(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator, bool inheritedDeleted,
                      TreeItem item, CFolderEntry* folder, std::vector<Subdirectory>* subdirectories);
  // The name a short entry is catalogued under (the gathered long name, else
  // the 8.3 name, with "?" for a deleted entry's lost first character). Valid
  // until the next call.
  const char* DisplayName(const uint8_t* entry, bool deleted, CFatNameAccumulator* accumulator);
  bool IsOnTopOfStack(uint32_t cluster) const;
  uint32_t ContiguousRun(CFatTable* table, uint32_t cluster) const;
  // FatTimeToFileTime, remembering recent valid stamps: a volume's entries
  // share few distinct ones, and the conversion asks the time zone each time.
  FILETIME StampToFileTime(uint16_t date, uint16_t time, uint8_t tenths);
  // The next catalogue identifier (shared by folders and files).
  uint32_t TakeId();
  bool Stopped() const { return m_stop != nullptr && m_stop->load(); }
  TreeItem Current() const { return m_currentItem != nullptr ? m_currentItem->load() : 0; }

  CFatVolume* m_volume;
  const StopFlag* m_stop;
  CMessageTarget* m_mainFrame;
  CFolderMap* m_folderMap;
  CTreeControl* m_tree;
  const CurrentItem* m_currentItem;
  CCriticalSection* m_lock;
  CMessageTarget* m_progress;
  std::vector<uint32_t> m_clusterStack;
  std::unordered_map<uint32_t, uint32_t> m_walks;
  std::unordered_map<uint32_t, uint32_t> m_chainReads;
  struct StampSlot {
    uint32_t key;  // date << 16 | time; 0 is never stored (date 0 is invalid)
    bool extraSecond;
    FILETIME value;
  };
  StampSlot m_stamps[256];
  char m_longName[1024];
  char m_shortName[64];
  CFatDeepScan* m_deep;  // the deep scan's records, or null
  CFatDirectoryReader m_directoryReader;
  bool m_expandedOnce;
  uint32_t m_repaintCounter;
  std::unique_ptr<CFatFreeRuns> m_freeRuns;  // for deleted files' estimates, made at the first one
};

}  // namespace restavo
