// The deep scan's share of the MFT walk. Besides what the default rules
// catalogue, it takes
// - base records with a $DATA attribute but no usable $FILE_NAME: a file
//   "$$record_N" (N the record number) in a top-level "$$records" folder
//   (the format's own records 0 to 15 aside);
// - deleted records whose parent's record now belongs to another folder: they
//   go under a "$$folder_N" placeholder for that parent instead of into a
//   stranger's folder.
//
// Whether a parent's record still is the parent shows in its sequence number.
// A child's reference holds the sequence its parent had while in use; NTFS
// raises a record's sequence when it frees the record and keeps it when the
// record is taken again. A parent in use must therefore hold exactly the
// child's number, a deleted parent that was never reused that number or the
// next (implementations that raise it only on reuse leave it as it was).
//
// The walk still reads every record once. This class keeps three facts per
// slot (sequence, in use, named directory) and holds back the few records it
// cannot place at once: deleted ones whose parent comes later in the MFT, and
// those that need a folder of the deep scan's own, whose ids follow every
// record number and so are known only once the walk is over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ntfs/ntfs_catalogue.h"

namespace restavo {

class CFileRecord;
class CFolderEntry;

class CNtfsDeepScan {
 public:
  explicit CNtfsDeepScan(const ntfs::CatalogueSink& sink);
  CNtfsDeepScan(const CNtfsDeepScan&) = delete;
  CNtfsDeepScan& operator=(const CNtfsDeepScan&) = delete;

  // Every slot the walk reads, in order; null for a slot without a file record.
  void NoteSlot(const CFileRecord* record);
  // A base record at walk position `position` (its slot already noted).
  void CatalogueRecord(CFileRecord& record, uint32_t position);
  // After the walk, finished, stopped or failed: places what was held back.
  void Finish();

 private:
  struct SlotState {
    uint16_t sequence;
    uint8_t flags;
  };
  // What placing a record needs, without the facts' name buffer: a damaged
  // MFT can hold many records that wait.
  struct KeptRecord {
    uint32_t position;
    uint64_t mftOffset;
    bool deleted;
    bool directory;
    bool takenOver;  // its parent's record belongs to another folder
    uint64_t size;
    uint64_t creation;
    uint64_t modification;
    uint64_t parentReference;
    int8_t recoverable;
    std::string name;
  };

  enum ParentStanding { kParentNotWalked, kParentHolds, kParentTakenOver };
  ParentStanding StandingOf(const ntfs::CatalogueFacts& facts) const;
  static KeptRecord Keep(const ntfs::CatalogueFacts& facts, bool takenOver);
  static void Restore(const KeptRecord& kept, ntfs::CatalogueFacts* facts);
  CFolderEntry* TakenOverFolder(uint32_t parent);
  CFolderEntry* UnnamedFolder();
  CFolderEntry* DeepFolder(const char* text);

  ntfs::CatalogueSink m_sink;
  std::vector<SlotState> m_slots;
  std::vector<KeptRecord> m_held;     // named, in walk order
  std::vector<KeptRecord> m_unnamed;  // in walk order
  std::map<uint32_t, CFolderEntry*> m_takenOverFolders;
  CFolderEntry* m_unnamedFolder = nullptr;
  uint32_t m_nextFolderId = 0;
};

}  // namespace restavo
