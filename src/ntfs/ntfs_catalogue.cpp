// One MFT record into the catalogue: its name, times, size and folder.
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
constexpr int kNameBytes = 1024;
constexpr uint32_t kPlaceholderReference = 0xFFFFFFFFu;

// What the attribute walk gathers of one record.
struct RecordFacts {
  uint64_t creation = 0;
  uint64_t modification = 0;
  bool named = false;
  char name[kNameBytes + 1] = {};
  uint64_t nameSize = 0;   // real size of the chosen $FILE_NAME
  uint32_t nameFlags = 0;
  uint32_t parent = 0;
  uint64_t nameCreation = 0;
  uint64_t nameModification = 0;
};

enum WalkOutcome { kWalkGoOn, kWalkNamed, kWalkAbandon };

// The name of a $FILE_NAME value in the catalogue's code page; false when it
// does not convert (an empty name included) or does not fit the value.
bool ConvertName(const uint8_t* value, uint32_t got, char* out) {
  if (got < kFnName) return false;
  const uint32_t units = value[kFnNameLength];
  if (kFnName + 2 * units > got) return false;
  uint16_t wide[256];
  for (uint32_t i = 0; i < units; ++i) wide[i] = LoadU16(value + kFnName + 2 * i);
  const int bytes = WideToAnsi(wide, static_cast<int>(units), out, kNameBytes);
  if (bytes <= 0) return false;
  out[bytes] = '\0';
  return true;
}

// Steps through one record's attributes up to type 0x30: times from
// $STANDARD_INFORMATION, the first acceptable $FILE_NAME.
WalkOutcome WalkNames(CFileRecord& record, RecordFacts* facts) {
  uint8_t value[kValueBytes];
  for (const uint8_t* a = record.FirstAttribute(); a != nullptr; a = record.NextAttribute(a)) {
    const uint32_t type = AttrType(a);
    if (type > kAttrFileName) break;
    if (type == kAttrStandardInformation) {
      std::memset(value, 0, 16);
      uint32_t got = 0;
      if (!record.ReadAttribute(a, value, 0, kValueBytes, &got)) return kWalkAbandon;
      facts->creation = LoadU64(value);
      facts->modification = LoadU64(value + 8);
    } else if (type == kAttrFileName) {
      uint64_t size = 0;
      if (!record.GetValueSize(a, &size)) return kWalkAbandon;
      if (size == 0 || size >= kValueBytes) continue;
      uint32_t got = 0;
      if (!record.ReadAttribute(a, value, 0, static_cast<uint32_t>(size), &got)) return kWalkAbandon;
      if (!ConvertName(value, got, facts->name)) return kWalkAbandon;
      const uint32_t flags = LoadU32(value + kFnFlags);
      if (value[kFnNamespace] == kNamespaceDos || (flags & kFnFlagIgnored) != 0) continue;
      facts->named = true;
      facts->nameFlags = flags;
      facts->parent = LoadU32(value + kFnParent);
      facts->nameCreation = LoadU64(value + kFnCreation);
      facts->nameModification = LoadU64(value + kFnModification);
      facts->nameSize = LoadU64(value + kFnRealSize);
      return kWalkNamed;
    }
  }
  return kWalkGoOn;
}

uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }
uint32_t High(uint64_t value) { return static_cast<uint32_t>(value >> 32); }

}  // namespace

bool CFileRecord::AddToCatalogue(uint32_t position, CFolderMap* folderMap, CTreeControl* tree,
                                 CCriticalSection* catalogueLock, CMessageTarget* mainFrame,
                                 const CurrentItem* currentItem) {
  if (folderMap == nullptr) return true;
  const bool deleted = !IsInUse();
  uint64_t size = 0;
  const bool dataFound = GetAttributeSize(kAttrData, nullptr, 0, &size) && HasDataForSize();

  RecordFacts facts;
  WalkOutcome outcome = WalkNames(*this, &facts);
  if (outcome == kWalkAbandon) return true;
  if (outcome != kWalkNamed) {
    if (m_attrListState != kListLoaded) return true;
    ListEntry entry{};
    for (size_t at = 0; outcome != kWalkNamed; at += entry.length) {
      if (ListEntryAt(at, &entry) != kEntryOk) return true;
      if (entry.type != kAttrStandardInformation && entry.type != kAttrFileName) continue;
      if (entry.recordOffset == m_mftOffset) continue;
      CFileRecord* extension = FindExtension(entry.recordOffset);
      if (extension == nullptr) continue;
      outcome = WalkNames(*extension, &facts);
      if (outcome == kWalkAbandon) return true;
    }
  }

  if (facts.creation == 0) facts.creation = facts.nameCreation;
  if (facts.modification == 0) facts.modification = facts.nameModification;
  const bool directory = (facts.nameFlags & kFnFlagDirectory) != 0;
  // Only a directory can be a placeholder already in the map; the map of the
  // moment before the parent lookup is the one that counts.
  CFolderEntry* mapped = directory ? folderMap->Find(position) : nullptr;
  const TreeItem current = currentItem != nullptr ? currentItem->load() : 0;

  CFolderEntry* parentFolder = nullptr;
  if (facts.parent != position) {
    parentFolder = folderMap->Find(facts.parent);
    if (parentFolder == nullptr) {
      parentFolder = new CFolderEntry(facts.parent, kPlaceholderReference, 0);
      char placeholder[32];
      std::snprintf(placeholder, sizeof(placeholder), "$$folder_%d", static_cast<int>(facts.parent));
      parentFolder->InsertAsRoot(placeholder, true, tree);
      parentFolder->m_deleted = true;
      folderMap->Enter(facts.parent, parentFolder);
    }
  }

  if (directory) {
    if (mapped == nullptr) {
      CFolderEntry* folder = new CFolderEntry(position, Low(m_mftOffset), High(m_mftOffset));
      folder->SetCreationTime(Low(facts.creation), High(facts.creation));
      folder->SetModificationTime(Low(facts.modification), High(facts.modification));
      folder->m_deleted = deleted;
      folderMap->Enter(position, folder);
      if (parentFolder == nullptr) {
        folder->InsertAsRoot(facts.name, deleted, tree);
      } else {
        folder->InsertUnderParent(facts.name, deleted, parentFolder, tree, current, mainFrame);
        if (deleted) parentFolder->MarkDeletedUpward(tree, mainFrame, current);
      }
    } else {
      mapped->SetCreationTime(Low(facts.creation), High(facts.creation));
      mapped->SetModificationTime(Low(facts.modification), High(facts.modification));
      mapped->m_deleted = deleted;
      if (parentFolder == nullptr)
        mapped->RelabelAsRoot(facts.name, deleted, tree, mainFrame, current);
      else
        mapped->MoveUnderParent(facts.name, deleted, parentFolder, tree, folderMap, mainFrame, current);
    }
    return true;
  }

  if (parentFolder == nullptr) return true;
  if (!dataFound) size = facts.nameSize;
  // Only deleted files are estimated: the runs are at hand in this record.
  const int8_t recoverable = deleted ? EstimateRecoverable() : kRecoverableUnknown;
  if (catalogueLock != nullptr) catalogueLock->Lock();
  if (parentFolder->AddFile(position, Low(m_mftOffset), High(m_mftOffset), facts.name, Low(size), High(size),
                            Low(facts.creation), High(facts.creation), Low(facts.modification),
                            High(facts.modification), deleted))
    parentFolder->m_files.back().m_recoverable = recoverable;
  if (catalogueLock != nullptr) catalogueLock->Unlock();
  if (deleted) parentFolder->MarkDeletedUpward(tree, mainFrame, current);
  if (mainFrame != nullptr && parentFolder->HasTreeItem(current))
    mainFrame->Send(UM_FOLDER_GREW, static_cast<WPARAM>(current), 0);
  return true;
}

}  // namespace restavo
