// CExfatScanner: one scan of an exFAT volume's directory tree into the
// catalogue. Each directory is read whole (its entry sets may cross cluster
// boundaries), its entry sets catalogued, then its subdirectories walked.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "exfat/exfat_entry_set.h"
#include "volume/disk_volume.h"

namespace restavo {

class CExfatVolume;
class CFolderEntry;

// Where a directory's entries lie.
struct ExfatDirectoryExtent {
  uint32_t firstCluster;
  bool noFatChain;
  uint64_t dataLength;  // 0: as long as its chain (the root)
  bool deleted;
};

class CExfatScanner {
 public:
  CExfatScanner(CExfatVolume* volume, const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                CTreeControl* tree, const CurrentItem* currentItem, CCriticalSection* catalogueLock,
                CMessageTarget* progress);

  uint32_t Run();

  static constexpr uint32_t kMaxDepth = 1024;
  // The format's own limit on a directory's size.
  static constexpr uint64_t kMaxDirectoryBytes = 256ull << 20;
  // A cluster is read for directories at most this often in one scan, so
  // entries of a hostile volume pointing many folders at the same clusters
  // cannot multiply the work (as in the FAT engine).
  static constexpr uint32_t kMaxReadsPerCluster = 8;

 private:
  struct Subdirectory {
    ExfatDirectoryExtent extent;
    CFolderEntry* folder;
  };

  void WalkDirectory(const ExfatDirectoryExtent& extent, CFolderEntry* folder);
  bool ReadDirectory(const ExfatDirectoryExtent& extent, std::vector<uint8_t>* bytes, uint32_t* lastCluster);
  // Returns the index of a File entry whose set the end of `bytes` cut off,
  // or the entry count when there is none.
  size_t TakeEntries(const std::vector<uint8_t>& bytes, bool inheritedDeleted, CFolderEntry* folder,
                     std::vector<Subdirectory>* subdirectories);
  bool TakeSet(const ExfatEntrySet& set, bool inheritedDeleted, CFolderEntry* folder,
               std::vector<Subdirectory>* subdirectories);
  // The deep scan (exfat_scanner_deep.cpp): entry sets in free clusters the
  // walk did not read, such as those a folder left behind when it shrank.
  struct FoundSet {
    uint32_t cluster;  // where the set's File entry lies
    ExfatEntrySet set;
    CFolderEntry* folder;  // the walked folder it belongs to, or null
  };
  void DeepScan();
  void CollectFreeClusterSets(std::vector<FoundSet>* found);
  void ExamineFreeRun(uint32_t first, uint32_t count, std::vector<FoundSet>* found);
  struct CutSet {
    uint32_t cluster;              // holding the set's start
    std::vector<uint8_t> entries;  // from the File entry to the cluster's end
    CFolderEntry* folder;          // the walked folder whose end cut it, or null
  };
  void JoinCutSets(std::vector<FoundSet>* found);
  bool JoinCutSet(const CutSet& cut, uint32_t next, std::vector<uint8_t>* joined, std::vector<FoundSet>* found);
  CFolderEntry* FoundFolder(size_t index, uint32_t depth);
  CFolderEntry* ParentOfFound(uint32_t cluster, size_t self, uint32_t depth);
  CFolderEntry* Placeholder(uint32_t cluster);

  bool Stopped() const { return m_stop != nullptr && m_stop->load(); }
  TreeItem Current() const { return m_currentItem != nullptr ? m_currentItem->load() : 0; }

  CExfatVolume* m_volume;
  const StopFlag* m_stop;
  CMessageTarget* m_mainFrame;
  CFolderMap* m_folderMap;
  CTreeControl* m_tree;
  const CurrentItem* m_currentItem;
  CCriticalSection* m_lock;
  CMessageTarget* m_progress;
  std::vector<uint32_t> m_clusterStack;
  std::unordered_map<uint32_t, uint32_t> m_reads;
  uint32_t m_nextId;
  bool m_expandedOnce;
  // Deep scan state: the sets found, which found folder each cluster belongs
  // to, the folders made for them (null: none could be), and placeholders.
  std::vector<FoundSet> m_found;
  std::unordered_map<uint32_t, size_t> m_foundOwner;
  std::vector<CFolderEntry*> m_foundFolders;
  std::vector<uint8_t> m_foundState;  // 0 not made, 1 being made, 2 made
  std::map<uint32_t, CFolderEntry*> m_placeholders;
  std::vector<CutSet> m_cutSets;
  std::vector<uint32_t> m_continuations;  // free clusters that start with a set's secondary entries
  std::vector<uint8_t> m_freeRunBytes;     // the free clusters read last
};

}  // namespace restavo
