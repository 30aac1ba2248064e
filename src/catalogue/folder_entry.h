// One folder: its files by value and the tree items that show it.
#pragma once

#include <cstddef>
#include <vector>

#include "catalogue/file_entry.h"
#include "platform/tree_control.h"

namespace restavo {

class CFolderMap;
class CMessageTarget;

class CCriticalSection;
class CDiskVolume;
struct CRecoverJob;

class CFolderEntry : public CCatalogItem {
 public:
  CFolderEntry(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh);
  ~CFolderEntry() override;
  CFolderEntry(const CFolderEntry&) = delete;
  CFolderEntry& operator=(const CFolderEntry&) = delete;

  // False (and nothing added) when the name is null.
  bool AddFile(uint32_t id, uint32_t referenceLow, uint32_t referenceHigh, const char* name,
               uint32_t sizeLow, uint32_t sizeHigh, uint32_t creationLow, uint32_t creationHigh,
               uint32_t modificationLow, uint32_t modificationHigh, bool deleted);

  // Tree-item bookkeeping. A folder is shown by one item in the normal case;
  // once a second is added the record keeps an array for the rest of its life.
  bool AddTreeItem(TreeItem item);
  void RemoveTreeItem(TreeItem item);
  bool HasTreeItem(TreeItem item) const;
  bool HasNoTreeItems() const;
  // The recorded items in order (the single slot when it is not empty, else
  // every element of the array, zero handles included).
  std::vector<TreeItem> TreeItems() const;

  void SetDeletedOnlyFilter(bool on);

  // Tree population (catalogue/tree_population*.cpp). `currentItem` is the
  // tree item of the folder the file list shows (0: none); `mainFrame` may be
  // null. None of these may be called while holding the catalogue lock.
  TreeItem InsertAsRoot(const char* text, bool deleted, CTreeControl* tree);
  TreeItem InsertUnderParent(const char* text, bool deleted, CFolderEntry* parent, CTreeControl* tree,
                             TreeItem currentItem, CMessageTarget* mainFrame);
  void MarkDeletedUpward(CTreeControl* tree, CMessageTarget* mainFrame, TreeItem currentItem);
  void RelabelAsRoot(const char* text, bool deleted, CTreeControl* tree, CMessageTarget* mainFrame,
                     TreeItem currentItem);
  bool MoveUnderParent(const char* text, bool deleted, CFolderEntry* parent, CTreeControl* tree,
                       CFolderMap* folderMap, CMessageTarget* mainFrame, TreeItem currentItem);
  bool CopySubtree(TreeItem oldItem, const char* text, TreeItem newParent, CTreeControl* tree,
                   CFolderMap* folderMap, TreeItem currentItem, CMessageTarget* mainFrame);
  // True when a file of this folder is deleted.
  bool HoldsDeletedFile() const;

  // Recovery of this folder's files into `folderPath` (ending in a
  // backslash). With `catalogueLock` given, each file record is read under it
  // so that a scan still appending to this folder is safe.
  //
  // The first file with this identifier and exactly this name; true when it
  // was recovered, skipped, stopped or not found.
  bool RecoverFileById(uint32_t id, const char* name, const char* folderPath, CDiskVolume* volume,
                       bool recoverStreams, bool* cancel, CRecoverJob* job,
                       CCriticalSection* catalogueLock = nullptr);
  // Every deleted file; the output folder (`folderPath`, a buffer of
  // `folderPathSize` bytes, repaired in place) is prepared when the first
  // deleted file is reached. True unless preparing it or a file failed.
  bool RecoverDeletedFiles(char* folderPath, size_t folderPathSize, CDiskVolume* volume,
                           bool recoverStreams, bool* cancel, CRecoverJob* job,
                           CCriticalSection* catalogueLock = nullptr);

  std::vector<CFileEntry> m_files;
  bool m_singleItem;
  TreeItem m_treeItem;                   // single mode: the item, or 0
  std::vector<TreeItem>* m_treeItemArray;  // array mode: owned

};

}  // namespace restavo
