#include "ntfs/ntfs_deep_scan.h"

#include <cstdio>
#include <cstring>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "ntfs/file_record.h"
#include "ntfs/le_bytes.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kRecSequence = 0x10;  // file record header: the record's sequence number
// Records 0 to 15 are the format's own files; 12 to 15 are reserved, kept in
// use with an empty $DATA and no name. None of them holds anything of a user's.
constexpr uint32_t kFirstUserRecord = 16;

constexpr uint8_t kSlotHasRecord = 0x01;
constexpr uint8_t kSlotInUse = 0x02;
constexpr uint8_t kSlotNamedDirectory = 0x04;

// The sequence NTFS gives a record when it frees it: one more, 0 skipped.
uint16_t NextSequence(uint16_t sequence) { return sequence == 0xFFFF ? 1 : static_cast<uint16_t>(sequence + 1); }

}  // namespace

CNtfsDeepScan::CNtfsDeepScan(const CatalogueSink& sink) : m_sink(sink) {}

void CNtfsDeepScan::NoteSlot(const CFileRecord* record) {
  SlotState slot{0, 0};
  if (record != nullptr && record->IsLoaded()) {
    slot.sequence = LoadU16(record->Buffer() + kRecSequence);
    slot.flags = kSlotHasRecord | (record->IsInUse() ? kSlotInUse : 0);
  }
  m_slots.push_back(slot);
}

CNtfsDeepScan::ParentStanding CNtfsDeepScan::StandingOf(const CatalogueFacts& facts) const {
  const uint32_t parent = facts.Parent();
  if (parent >= m_slots.size()) return kParentNotWalked;
  const SlotState& slot = m_slots[parent];
  // A parent number without a folder of its own gets the placeholder the
  // default rules make for it: no stranger's folder is in the way.
  if ((slot.flags & kSlotNamedDirectory) == 0) return kParentHolds;
  const uint16_t named = facts.ParentSequence();
  // Sequence 0 means the volume keeps none.
  if (named == 0 || slot.sequence == 0 || slot.sequence == named) return kParentHolds;
  if ((slot.flags & kSlotInUse) == 0 && slot.sequence == NextSequence(named)) return kParentHolds;
  return kParentTakenOver;
}

CNtfsDeepScan::KeptRecord CNtfsDeepScan::Keep(const CatalogueFacts& facts, bool takenOver) {
  return KeptRecord{facts.position,     facts.mftOffset,       facts.deleted,
                    facts.directory,    takenOver,             facts.size,
                    facts.creation,     facts.modification,    facts.parentReference,
                    facts.recoverable,  facts.name};
}

void CNtfsDeepScan::Restore(const KeptRecord& kept, CatalogueFacts* facts) {
  facts->position = kept.position;
  facts->mftOffset = kept.mftOffset;
  facts->deleted = kept.deleted;
  facts->named = true;
  facts->directory = kept.directory;
  facts->size = kept.size;
  facts->creation = kept.creation;
  facts->modification = kept.modification;
  facts->parentReference = kept.parentReference;
  facts->recoverable = kept.recoverable;
  const size_t length = kept.name.size() < sizeof(facts->name) ? kept.name.size() : sizeof(facts->name) - 1;
  std::memcpy(facts->name, kept.name.data(), length);
  facts->name[length] = '\0';
}

void CNtfsDeepScan::CatalogueRecord(CFileRecord& record, uint32_t position) {
  CatalogueFacts facts;
  const bool gathered = record.GatherCatalogueFacts(position, &facts);
  if (!gathered || !facts.named) {
    // The default rules drop it; its data may still be worth having.
    if (facts.dataFound && position >= kFirstUserRecord) m_unnamed.push_back(Keep(facts, false));
    return;
  }
  if (facts.directory && position < m_slots.size()) m_slots[position].flags |= kSlotNamedDirectory;
  if (!facts.deleted || facts.Parent() == position) {
    CatalogueNamedRecord(m_sink, facts);
    return;
  }
  switch (StandingOf(facts)) {
    case kParentHolds:
      CatalogueNamedRecord(m_sink, facts);
      break;
    case kParentNotWalked:
      m_held.push_back(Keep(facts, false));
      break;
    case kParentTakenOver:
      m_held.push_back(Keep(facts, true));
      break;
  }
}

void CNtfsDeepScan::Finish() {
  // The walk is over: folder ids of the deep scan's own come after every
  // record number.
  m_nextFolderId = m_slots.empty() ? 1 : static_cast<uint32_t>(m_slots.size());
  CatalogueFacts facts;
  // First the records whose parent's standing is known only now, by the
  // default rules as far as these allow, so that every placeholder for a
  // parent number exists before an id is chosen for a deep folder.
  for (KeptRecord& held : m_held) {
    if (held.takenOver) continue;
    Restore(held, &facts);
    if (StandingOf(facts) == kParentTakenOver) {
      held.takenOver = true;
      continue;
    }
    CatalogueNamedRecord(m_sink, facts);
  }
  for (const KeptRecord& held : m_held) {
    if (!held.takenOver) continue;
    Restore(held, &facts);
    CFolderEntry* parent = TakenOverFolder(facts.Parent());
    if (parent == nullptr) continue;
    CFolderEntry* mapped = facts.directory ? m_sink.folderMap->Find(facts.position) : nullptr;
    PlaceNamedRecord(m_sink, facts, mapped, parent);
  }
  for (const KeptRecord& unnamed : m_unnamed) {
    CFolderEntry* folder = UnnamedFolder();
    if (folder == nullptr) break;
    char name[32];
    std::snprintf(name, sizeof(name), "$$record_%u", static_cast<unsigned>(unnamed.position));
    AddFileToFolder(m_sink, folder, unnamed.position, unnamed.mftOffset, name, unnamed.size, unnamed.creation,
                    unnamed.modification, unnamed.deleted, unnamed.recoverable);
  }
  m_held.clear();
  m_unnamed.clear();
}

CFolderEntry* CNtfsDeepScan::TakenOverFolder(uint32_t parent) {
  auto found = m_takenOverFolders.find(parent);
  if (found != m_takenOverFolders.end()) return found->second;
  char text[32];
  std::snprintf(text, sizeof(text), "$$folder_%d", static_cast<int>(parent));
  CFolderEntry* folder = DeepFolder(text);
  if (folder != nullptr) m_takenOverFolders.emplace(parent, folder);
  return folder;
}

CFolderEntry* CNtfsDeepScan::UnnamedFolder() {
  if (m_unnamedFolder == nullptr) m_unnamedFolder = DeepFolder("$$records");
  return m_unnamedFolder;
}

// A top-level placeholder under the first id past the records that no folder
// has yet (placeholders for parent numbers beyond the walk may sit there).
CFolderEntry* CNtfsDeepScan::DeepFolder(const char* text) {
  while (m_nextFolderId != 0 && m_sink.folderMap->Find(m_nextFolderId) != nullptr) ++m_nextFolderId;
  if (m_nextFolderId == 0) return nullptr;  // every id taken: a hostile MFT
  return MakePlaceholderFolder(m_sink, m_nextFolderId++, text);
}

}  // namespace restavo
