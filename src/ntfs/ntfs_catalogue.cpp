// One MFT record into the catalogue: its name, times, size and folder.
#include "ntfs/ntfs_catalogue.h"

#include <cstdio>
#include <cstring>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "ntfs/file_record.h"
#include "ntfs/ntfs_layout.h"
#include "platform/critical_section.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kValueBytes = 4096;

// What the attribute walk gathers of the chosen $FILE_NAME besides its name.
struct NameFacts {
  uint64_t size = 0;  // real size
  uint32_t flags = 0;
  uint64_t parentReference = 0;
  uint64_t creation = 0;
  uint64_t modification = 0;
};

enum WalkOutcome { kWalkGoOn, kWalkNamed, kWalkAbandon };

// The name of a $FILE_NAME value in the catalogue's code page; false when it
// does not convert (an empty name included) or does not fit the value.
bool ConvertName(const uint8_t* value, uint32_t got, char* out) {
  // A value shorter than kFnName cannot hold both the length byte at kFnNameLength and the first
  // name unit. The length byte is at most 255, so `wide` always has room.
  if (got < kFnName) return false;
  const uint32_t units = value[kFnNameLength];
  // Each unit takes two bytes. For example, a 10-unit name needs 0x42 + 20 = 86 bytes of value.
  if (kFnName + 2 * units > got) return false;
  uint16_t wide[256];
  for (uint32_t i = 0; i < units; ++i) wide[i] = LoadU16(value + kFnName + 2 * i);
  const int bytes = WideToAnsi(wide, static_cast<int>(units), out, kCatalogueNameBytes);
  // Zero covers an empty name as well as a failed conversion. `out` is a facts name array of
  // kCatalogueNameBytes + 1, so the terminator fits even at full length.
  if (bytes <= 0) return false;
  out[bytes] = '\0';
  return true;
}

// Steps through one record's attributes up to type 0x30: times from
// $STANDARD_INFORMATION, the first acceptable $FILE_NAME.
WalkOutcome WalkNames(CFileRecord& record, CatalogueFacts* facts, NameFacts* chosen) {
  // One buffer serves every attribute of the record, so each read only relies on the bytes it
  // asked for.
  uint8_t value[kValueBytes];
  for (const uint8_t* a = record.FirstAttribute(); a != nullptr; a = record.NextAttribute(a)) {
    const uint32_t type = AttrType(a);
    // Attributes are taken in ascending type order, so nothing after $FILE_NAME can matter here.
    if (type > kAttrFileName) break;
    if (type == kAttrStandardInformation) {
      // A short read leaves the two times zero rather than stale. GatherNameFacts then falls back
      // to the $FILE_NAME times.
      std::memset(value, 0, 16);
      uint32_t got = 0;
      if (!record.ReadAttribute(a, value, 0, kValueBytes, &got)) return kWalkAbandon;
      facts->creation = LoadU64(value);
      facts->modification = LoadU64(value + 8);
    } else if (type == kAttrFileName) {
      uint64_t size = 0;
      if (!record.GetValueSize(a, &size)) return kWalkAbandon;
      // An empty or oversized $FILE_NAME is skipped, not fatal. A failed read below abandons the
      // whole record.
      if (size == 0 || size >= kValueBytes) continue;
      uint32_t got = 0;
      if (!record.ReadAttribute(a, value, 0, static_cast<uint32_t>(size), &got)) return kWalkAbandon;
      // The name is converted before the namespace test. A DOS or ignored name therefore leaves
      // its text in facts->name until an accepted name overwrites it. A DOS name that fails to
      // convert also abandons the record.
      if (!ConvertName(value, got, facts->name)) return kWalkAbandon;
      const uint32_t flags = LoadU32(value + kFnFlags);
      // Short DOS names and flagged names are passed over, so a later long name in the same or
      // another record can be chosen.
      if (value[kFnNamespace] == kNamespaceDos || (flags & kFnFlagIgnored) != 0) continue;
      chosen->flags = flags;
      chosen->parentReference = LoadU64(value + kFnParent);
      chosen->creation = LoadU64(value + kFnCreation);
      chosen->modification = LoadU64(value + kFnModification);
      chosen->size = LoadU64(value + kFnRealSize);
      return kWalkNamed;
    }
  }
  return kWalkGoOn;
}

// Splits a 64-bit value into the two 32-bit halves that the folder entries' setters take.
uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }
uint32_t High(uint64_t value) { return static_cast<uint32_t>(value >> 32); }

// 0 stands for no current tree item when the sink carries none.
TreeItem CurrentOf(const CatalogueSink& sink) {
  return sink.currentItem != nullptr ? sink.currentItem->load() : 0;
}

}  // namespace

bool CFileRecord::GatherCatalogueFacts(uint32_t position, CatalogueFacts* facts) {
  if (!GatherNameFacts(position, facts)) return false;
  // Only deleted files are estimated: the runs are at hand in this record.
  if (facts->deleted && !facts->directory) facts->recoverable = EstimateRecoverable();
  return true;
}

bool CFileRecord::GatherNameFacts(uint32_t position, CatalogueFacts* facts) {
  facts->position = position;
  facts->mftOffset = m_mftOffset;
  // A record is treated as deleted exactly when its in-use flag is clear.
  facts->deleted = !IsInUse();
  facts->dataFound = GetAttributeSize(kAttrData, nullptr, 0, &facts->size) && HasDataForSize();

  NameFacts chosen;
  WalkOutcome outcome = WalkNames(*this, facts, &chosen);
  if (outcome == kWalkAbandon) return false;
  if (outcome != kWalkNamed) {
    // Without a loaded attribute list there are no extension records to search. The result is true
    // with `named` still false, which callers treat as "drop".
    if (m_attrListState != kListLoaded) return true;
    ListEntry entry{};
    // Entries are walked by their own length until one is rejected or a name is chosen. Either
    // way, running out of entries returns true, unnamed.
    for (size_t at = 0; outcome != kWalkNamed; at += entry.length) {
      if (ListEntryAt(at, &entry) != kEntryOk) return true;
      if (entry.type != kAttrStandardInformation && entry.type != kAttrFileName) continue;
      // Entries pointing back at this base record were already covered by the first walk.
      if (entry.recordOffset == m_mftOffset) continue;
      CFileRecord* extension = FindExtension(entry.recordOffset);
      if (extension == nullptr) continue;
      outcome = WalkNames(*extension, facts, &chosen);
      if (outcome == kWalkAbandon) return false;
    }
  }

  facts->named = true;
  // Times from $STANDARD_INFORMATION win. The $FILE_NAME times are used only where that attribute
  // gave zero.
  if (facts->creation == 0) facts->creation = chosen.creation;
  if (facts->modification == 0) facts->modification = chosen.modification;
  if (!facts->dataFound) facts->size = chosen.size;
  facts->directory = (chosen.flags & kFnFlagDirectory) != 0;
  facts->parentReference = chosen.parentReference;
  return true;
}

bool CFileRecord::AddToCatalogue(uint32_t position, CFolderMap* folderMap, CTreeControl* tree,
                                 CCriticalSection* catalogueLock, CMessageTarget* mainFrame,
                                 const CurrentItem* currentItem) {
  // Every path returns true. Records that cannot be gathered or named are simply left out of the
  // catalogue.
  if (folderMap == nullptr) return true;
  CatalogueFacts facts;
  if (!GatherCatalogueFacts(position, &facts) || !facts.named) return true;
  CatalogueNamedRecord(CatalogueSink{folderMap, tree, catalogueLock, mainFrame, currentItem}, facts);
  return true;
}

namespace ntfs {

// A placeholder is inserted as a deleted top-level folder and entered in the map, so a later
// record under `id` finds it and fills it in.
CFolderEntry* MakePlaceholderFolder(const CatalogueSink& sink, uint32_t id, const char* text) {
  CFolderEntry* folder = new CFolderEntry(id, kPlaceholderReference, 0);
  folder->InsertAsRoot(text, true, sink.tree);
  folder->m_deleted = true;
  sink.folderMap->Enter(id, folder);
  return folder;
}

CFolderEntry* ParentFolderByNumber(const CatalogueSink& sink, const CatalogueFacts& facts) {
  const uint32_t parent = facts.Parent();
  // Parent() keeps only the low 32 bits of the reference, ignoring the sequence. A record naming
  // itself as parent is the root.
  if (parent == facts.position) return nullptr;
  CFolderEntry* folder = sink.folderMap->Find(parent);
  if (folder != nullptr) return folder;
  char placeholder[32];
  std::snprintf(placeholder, sizeof(placeholder), "$$folder_%d", static_cast<int>(parent));
  return MakePlaceholderFolder(sink, parent, placeholder);
}

void AddFileToFolder(const CatalogueSink& sink, CFolderEntry* folder, uint32_t id, uint64_t reference,
                     const char* name, uint64_t size, uint64_t creation, uint64_t modification,
                     bool deleted, int8_t recoverable) {
  // The current tree item is read once, before locking, and that same value is used for every
  // notification below.
  const TreeItem current = CurrentOf(sink);
  if (sink.catalogueLock != nullptr) sink.catalogueLock->Lock();
  // When AddFile reports success, the new file is taken to be the last element of m_files.
  if (folder->AddFile(id, Low(reference), High(reference), name, Low(size), High(size), Low(creation),
                      High(creation), Low(modification), High(modification), deleted))
    folder->m_files.back().m_recoverable = recoverable;
  if (sink.catalogueLock != nullptr) sink.catalogueLock->Unlock();
  // Deleted marking and the window message happen after the lock is released.
  if (deleted) folder->MarkDeletedUpward(sink.tree, sink.mainFrame, current);
  // The frame is only told when this folder holds the item currently shown.
  if (sink.mainFrame != nullptr && folder->HasTreeItem(current))
    sink.mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(current), 0);
}

void PlaceNamedRecord(const CatalogueSink& sink, const CatalogueFacts& facts, CFolderEntry* mapped,
                      CFolderEntry* parentFolder) {
  const TreeItem current = CurrentOf(sink);
  const bool deleted = facts.deleted;
  if (facts.directory) {
    if (mapped == nullptr) {
      // The mft offset becomes the folder's two-part reference, and the position becomes its id in
      // the map.
      CFolderEntry* folder = new CFolderEntry(facts.position, Low(facts.mftOffset), High(facts.mftOffset));
      folder->SetCreationTime(Low(facts.creation), High(facts.creation));
      folder->SetModificationTime(Low(facts.modification), High(facts.modification));
      folder->m_deleted = deleted;
      sink.folderMap->Enter(facts.position, folder);
      if (parentFolder == nullptr) {
        folder->InsertAsRoot(facts.name, deleted, sink.tree);
      } else {
        folder->InsertUnderParent(facts.name, deleted, parentFolder, sink.tree, current, sink.mainFrame);
        // Only the parent is marked upward here, because the new folder was already inserted with
        // its own deleted state.
        if (deleted) parentFolder->MarkDeletedUpward(sink.tree, sink.mainFrame, current);
      }
    } else {
      // An existing entry, such as a placeholder made earlier for a child's parent number, takes
      // this record's real times, state and name. It is then relabelled or moved rather than
      // duplicated.
      mapped->SetCreationTime(Low(facts.creation), High(facts.creation));
      mapped->SetModificationTime(Low(facts.modification), High(facts.modification));
      mapped->m_deleted = deleted;
      if (parentFolder == nullptr)
        mapped->RelabelAsRoot(facts.name, deleted, sink.tree, sink.mainFrame, current);
      else
        mapped->MoveUnderParent(facts.name, deleted, parentFolder, sink.tree, sink.folderMap, sink.mainFrame,
                                current);
    }
    return;
  }
  // A file whose parent resolves to none, meaning one naming itself, has nowhere to go and is
  // dropped.
  if (parentFolder == nullptr) return;
  AddFileToFolder(sink, parentFolder, facts.position, facts.mftOffset, facts.name, facts.size, facts.creation,
                  facts.modification, deleted, facts.recoverable);
}

void CatalogueNamedRecord(const CatalogueSink& sink, const CatalogueFacts& facts) {
  // Only a directory can be a placeholder already in the map; the map of the
  // moment before the parent lookup is the one that counts.
  CFolderEntry* mapped = facts.directory ? sink.folderMap->Find(facts.position) : nullptr;
  // PlaceNamedRecord receives `mapped` as found before ParentFolderByNumber runs.
  PlaceNamedRecord(sink, facts, mapped, ParentFolderByNumber(sink, facts));
}

}  // namespace ntfs
}  // namespace restavo
