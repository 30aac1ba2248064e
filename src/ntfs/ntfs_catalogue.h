// One MFT record as the catalogue sees it, and the step that places it: the
// scan's per-record work split in two so that the deep scan can choose another
// parent folder, or keep a record until the walk has seen its parent.
#pragma once

#include <cstdint>

#include "catalogue/file_entry.h"
#include "volume/disk_volume.h"

namespace restavo {

class CFolderEntry;

namespace ntfs {

constexpr int kCatalogueNameBytes = 1024;
// Placeholder folders have no record of their own to be found again by.
constexpr uint32_t kPlaceholderReference = 0xFFFFFFFFu;

// What one base record gives the catalogue.
struct CatalogueFacts {
  uint32_t position = 0;   // the record's position in the walk: the entry's id
  uint64_t mftOffset = 0;  // the entry's reference
  bool deleted = false;
  bool dataFound = false;  // a $DATA attribute gave the size
  // A deleted file's share of data clusters still free (0..100), else kRecoverableUnknown.
  int8_t recoverable = kRecoverableUnknown;
  uint64_t size = 0;
  uint64_t creation = 0;
  uint64_t modification = 0;
  // A $FILE_NAME that is not rejected was found; the fields below are its.
  bool named = false;
  bool directory = false;
  uint64_t parentReference = 0;  // record number (low 48 bits) and sequence (high 16)
  char name[kCatalogueNameBytes + 1] = {};

  uint32_t Parent() const { return static_cast<uint32_t>(parentReference); }
  uint16_t ParentSequence() const { return static_cast<uint16_t>(parentReference >> 48); }
};

// The catalogue a scan fills and the windows it tells about it.
struct CatalogueSink {
  CFolderMap* folderMap;
  CTreeControl* tree;
  CCriticalSection* catalogueLock;
  CMessageTarget* mainFrame;
  const CurrentItem* currentItem;
};

// A top-level folder standing for a record the catalogue has no folder of:
// deleted image, entered in the folder map under `id`.
CFolderEntry* MakePlaceholderFolder(const CatalogueSink& sink, uint32_t id, const char* text);

// The folder a named record goes into by the parent reference alone: none for
// a record that names itself (the root), else the folder mapped under the
// parent's number, or a "$$folder_N" placeholder made for it.
CFolderEntry* ParentFolderByNumber(const CatalogueSink& sink, const CatalogueFacts& facts);

// Puts a named record below `parentFolder` (null: a directory becomes a
// top-level folder, a file is dropped). `mapped` is the folder already entered
// under the record's position, which a directory fills in and moves.
void PlaceNamedRecord(const CatalogueSink& sink, const CatalogueFacts& facts, CFolderEntry* mapped,
                      CFolderEntry* parentFolder);

// The default rules: the folder map decides the parent.
void CatalogueNamedRecord(const CatalogueSink& sink, const CatalogueFacts& facts);

// Adds a file to `folder` under the catalogue lock and tells the windows.
void AddFileToFolder(const CatalogueSink& sink, CFolderEntry* folder, uint32_t id, uint64_t reference,
                     const char* name, uint64_t size, uint64_t creation, uint64_t modification,
                     bool deleted, int8_t recoverable);

}  // namespace ntfs
}  // namespace restavo
