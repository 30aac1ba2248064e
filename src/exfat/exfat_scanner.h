// CExfatScanner: one scan of an exFAT volume's directory tree into the
// catalogue. Each directory is read whole (its entry sets may cross cluster
// boundaries), its entry sets catalogued, then its subdirectories walked.
#pragma once

#include <cstdint>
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
  bool ReadDirectory(const ExfatDirectoryExtent& extent, std::vector<uint8_t>* bytes);
  void TakeEntries(const std::vector<uint8_t>& bytes, bool inheritedDeleted, CFolderEntry* folder,
                   std::vector<Subdirectory>* subdirectories);
  bool TakeSet(const ExfatEntrySet& set, bool inheritedDeleted, CFolderEntry* folder,
               std::vector<Subdirectory>* subdirectories);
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
};

}  // namespace restavo
