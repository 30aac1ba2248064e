// Walking a record's attributes and its attribute list.
#include <cstring>

#include "ntfs/file_record.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"

namespace restavo {

using namespace ntfs;

namespace {

// LoadAttributeList refuses larger sizes before allocating any buffer.
constexpr uint64_t kMaxListSize = 16u << 20;  // far beyond any real attribute list

}  // namespace

const uint8_t* CFileRecord::FirstAttribute() const {
  if (m_header == nullptr || m_firstAttribute == nullptr) return nullptr;
  const uint8_t* base = m_buffer.data();
  // m_firstAttribute points into m_buffer, so the walk works in offsets from its start.
  size_t offset = static_cast<size_t>(m_firstAttribute - base);
  const uint32_t inUse = LoadU32(base + kRecBytesInUse);
  // Stops where the stored walk stops (past bytes in use, a zero length, the
  // end marker) and where the buffer ends; steps over headers whose fields do
  // not fit inside themselves.
  while (offset <= inUse && offset + 8 <= m_allocatedSize) {
    const uint8_t* attribute = base + offset;
    if (AttrType(attribute) == kAttrEnd) return nullptr;
    const uint32_t length = AttrLength(attribute);
    if (length == 0 || offset + length > m_allocatedSize) return nullptr;
    if (AttributeIsSound(attribute, length)) return attribute;
    offset += length;
  }
  return nullptr;
}

const uint8_t* CFileRecord::NextAttribute(const uint8_t* attribute) const {
  if (attribute == nullptr) return nullptr;
  const uint8_t* base = m_buffer.data();
  // Resumes after the given attribute's own length, so the attribute must be one returned by this
  // record's walk.
  size_t offset = static_cast<size_t>(attribute - base) + AttrLength(attribute);
  const uint32_t inUse = LoadU32(base + kRecBytesInUse);
  while (offset <= inUse && offset + 8 <= m_allocatedSize) {
    const uint8_t* next = base + offset;
    if (AttrType(next) == kAttrEnd) return nullptr;
    const uint32_t length = AttrLength(next);
    if (length == 0 || offset + length > m_allocatedSize) return nullptr;
    if (AttributeIsSound(next, length)) return next;
    offset += length;
  }
  return nullptr;
}

const uint8_t* CFileRecord::FindAttribute(uint32_t type, const uint8_t* name, uint32_t nameLength) const {
  // A null name or a zero length takes the first attribute of the type, named or not.
  const bool anyName = name == nullptr || nameLength == 0;
  for (const uint8_t* a = FirstAttribute(); a != nullptr; a = NextAttribute(a)) {
    const uint32_t found = AttrType(a);
    if (found == type) {
      if (anyName) return a;
      const uint8_t* own = AttrName(a);
      if (AttrNameLength(a) == nameLength && own != nullptr && SameName(own, name, nameLength)) return a;
    }
    // Attributes are stored in rising type order, so once a larger type is met no later attribute
    // can match.
    if (type < found) return nullptr;
  }
  return nullptr;
}

bool CFileRecord::GetValueSize(const uint8_t* attribute, uint64_t* size) const {
  *size = 0;
  if (attribute == nullptr) return false;
  *size = AttrIsNonResident(attribute) ? NonResidentRealSize(attribute) : ResidentValueLength(attribute);
  return true;
}

CFileRecord::ListStep CFileRecord::ListEntryAt(size_t at, ListEntry* entry) const {
  const size_t size = static_cast<size_t>(m_attrListSize);
  if (at >= size) return kListEnd;
  if (size - at < kListName) return kEntryBroken;
  const uint8_t* p = m_attrList.data() + at;
  entry->type = LoadU32(p + kListType);
  entry->length = LoadU16(p + kListLength);
  entry->nameLength = p[kListNameLength];
  entry->firstVcn = LoadU64(p + kListFirstVcn);
  // The reference's record number times the record size gives the byte offset in the MFT data:
  // record 37 with 1024-byte records lies at 37888.
  entry->recordOffset = (LoadU64(p + kListReference) & kRecordNumberMask) * m_allocatedSize;
  entry->name = p + kListName;
  // A length below the header size would loop forever; the name takes 2 bytes per UTF-16 unit.
  if (entry->length < kListName || entry->length > size - at ||
      kListName + 2 * entry->nameLength > entry->length)
    return kEntryBroken;
  return kEntryOk;
}

bool CFileRecord::EntryMatches(const ListEntry& entry, uint32_t type, const uint8_t* name,
                               uint32_t nameLength) {
  if (entry.type != type || entry.nameLength != nameLength) return false;
  // Unnamed entries match whatever name pointer is passed.
  if (nameLength == 0) return true;
  return name != nullptr && SameName(entry.name, name, nameLength);
}

bool CFileRecord::GetAttributeSize(uint32_t type, const uint8_t* name, uint32_t nameLength, uint64_t* size) {
  *size = 0;
  const uint8_t* here = FindAttribute(type, name, nameLength);
  if (here != nullptr) return GetValueSize(here, size);
  // An absent or empty list means the attribute does not exist: true with size 0.
  if (m_attrListState != kListLoaded || m_attrListSize == 0) return true;
  ListEntry entry{};
  for (size_t at = 0;; at += entry.length) {
    const ListStep step = ListEntryAt(at, &entry);
    if (step == kListEnd) return true;
    if (step == kEntryBroken) return false;
    // The first matching entry held by another record decides; entries naming this record were
    // already searched above.
    if (!EntryMatches(entry, type, name, nameLength) || entry.recordOffset == m_mftOffset) continue;
    CFileRecord* extension = FindExtension(entry.recordOffset);
    if (extension == nullptr) return false;
    return extension->GetAttributeSize(type, name, nameLength, size);
  }
}

bool CFileRecord::LoadAttributeList() {
  // Runs at most once per record: the state leaves kListNotLoaded only here, and an oversized list
  // or a failed read leaves it there.
  if (m_attrListState != kListNotLoaded) return true;
  // NTFS gives only base records an attribute list. Following the lists of
  // extension records would let records that name each other multiply the
  // reads of one base record; an extension record's list is not looked at.
  if (m_isExtensionOfList) {
    m_attrListState = kListNone;
    return true;
  }
  const uint8_t* attribute = FindAttribute(kAttrAttributeList, nullptr, 0);
  if (attribute == nullptr) {
    m_attrListState = kListNone;
    return true;
  }
  uint64_t size = 0;
  GetValueSize(attribute, &size);
  if (size > kMaxListSize) return false;
  std::vector<uint8_t> list(static_cast<size_t>(size), 0);
  uint32_t got = 0;
  // A zero-size list is accepted even when its read fails.
  if (!ReadAttribute(attribute, list.data(), 0, static_cast<uint32_t>(size), &got) && size != 0) return false;
  m_attrList.swap(list);
  m_attrListSize = size;
  m_attrListState = kListLoaded;

  ListEntry entry{};
  // Reads each record the list names once, keyed by offset; the walk ends quietly at the end or at
  // the first broken entry, so records named after a broken entry are not read.
  for (size_t at = 0;; at += entry.length) {
    if (ListEntryAt(at, &entry) != kEntryOk) return true;
    if (entry.recordOffset == m_mftOffset || FindExtension(entry.recordOffset) != nullptr) continue;
    if (m_volume == nullptr) return false;
    std::unique_ptr<CFileRecord> extension(new CFileRecord(m_volume));
    // Set before the read, so the extension never loads a list of its own.
    extension->m_isExtensionOfList = true;
    uint64_t next = 0;
    if (!Succeeded(m_volume->MftRecord().ReadRecordAt(entry.recordOffset, extension.get(), &next)))
      return false;
    m_extensions.emplace(static_cast<int64_t>(entry.recordOffset), std::move(extension));
  }
}

}  // namespace restavo

namespace restavo {

bool CFileRecord::HasDataForSize() const {
  if (FindAttribute(ntfs::kAttrData, nullptr, 0) != nullptr) return true;
  if (m_attrListState != kListLoaded) return false;
  ListEntry entry{};
  for (size_t at = 0; ListEntryAt(at, &entry) == kEntryOk; at += entry.length) {
    // As in GetAttributeSize, the first unnamed $DATA entry in another record decides the answer.
    if (entry.type != ntfs::kAttrData || entry.nameLength != 0 || entry.recordOffset == m_mftOffset) continue;
    const CFileRecord* extension = FindExtension(entry.recordOffset);
    return extension != nullptr && extension->FindAttribute(ntfs::kAttrData, nullptr, 0) != nullptr;
  }
  return false;
}

}  // namespace restavo
