// Where the fields of NTFS's on-disk structures lie, and checked access to an
// attribute header once the record walk has vouched for its length.
#pragma once

#include <cstdint>

#include "ntfs/le_bytes.h"

namespace restavo {
namespace ntfs {

constexpr uint32_t kSignatureFile = 0x454C4946u;  // "FILE"
constexpr uint32_t kSignatureNtfs = 0x5346544Eu;  // "NTFS" at boot sector offset 3

constexpr uint32_t kAttrStandardInformation = 0x10;
constexpr uint32_t kAttrAttributeList = 0x20;
constexpr uint32_t kAttrFileName = 0x30;
constexpr uint32_t kAttrData = 0x80;
constexpr uint32_t kAttrEnd = 0xFFFFFFFFu;

// File record header.
constexpr uint32_t kRecUsaOffset = 0x04;
constexpr uint32_t kRecUsaCount = 0x06;
constexpr uint32_t kRecFirstAttribute = 0x14;
constexpr uint32_t kRecFlags = 0x16;
constexpr uint32_t kRecBytesInUse = 0x18;
constexpr uint32_t kRecBytesAllocated = 0x1C;
constexpr uint32_t kRecBaseReference = 0x20;
constexpr uint32_t kRecMinAllocated = 42;        // smaller records are refused
constexpr uint32_t kRecMaxAllocated = 0x10000;   // no real record is larger
constexpr uint16_t kRecFlagInUse = 0x0001;

// Attribute header.
constexpr uint32_t kAttrMinResident = 0x18;
constexpr uint32_t kAttrMinNonResident = 0x40;
constexpr uint16_t kAttrFlagCompressed = 0x0001;

// $FILE_NAME value.
constexpr uint32_t kFnParent = 0x00;
constexpr uint32_t kFnCreation = 0x08;
constexpr uint32_t kFnModification = 0x10;
constexpr uint32_t kFnRealSize = 0x30;
constexpr uint32_t kFnFlags = 0x38;
constexpr uint32_t kFnNameLength = 0x40;
constexpr uint32_t kFnNamespace = 0x41;
constexpr uint32_t kFnName = 0x42;
constexpr uint32_t kFnFlagDirectory = 0x10000000u;
constexpr uint32_t kFnFlagIgnored = 0x40;
constexpr uint8_t kNamespaceDos = 2;

// Attribute-list entry.
constexpr uint32_t kListType = 0x00;
constexpr uint32_t kListLength = 0x04;
constexpr uint32_t kListNameLength = 0x06;
constexpr uint32_t kListFirstVcn = 0x08;
constexpr uint32_t kListReference = 0x10;
constexpr uint32_t kListName = 0x1A;
constexpr uint64_t kRecordNumberMask = 0x0000FFFFFFFFFFFFull;

// Accessors of an attribute header. The pointer must come from the record
// walk, which guarantees that AttrLength bytes are there and that the fields
// below (name, value, run list) lie inside them.
inline uint32_t AttrType(const uint8_t* a) { return LoadU32(a); }
inline uint32_t AttrLength(const uint8_t* a) { return LoadU16(a + 4); }
inline bool AttrIsNonResident(const uint8_t* a) { return a[8] != 0; }
inline uint32_t AttrNameLength(const uint8_t* a) { return a[9]; }
inline uint32_t AttrNameOffset(const uint8_t* a) { return LoadU16(a + 0x0A); }
inline bool AttrIsCompressed(const uint8_t* a) { return (LoadU16(a + 0x0C) & kAttrFlagCompressed) != 0; }
// Name in little-endian UTF-16 bytes, or null for an unnamed attribute.
inline const uint8_t* AttrName(const uint8_t* a) {
  return AttrNameLength(a) == 0 || AttrNameOffset(a) == 0 ? nullptr : a + AttrNameOffset(a);
}
inline uint32_t ResidentValueLength(const uint8_t* a) { return LoadU32(a + 0x10); }
inline uint32_t ResidentValueOffset(const uint8_t* a) { return LoadU16(a + 0x14); }
inline uint64_t ExtentFirstVcn(const uint8_t* a) { return LoadU64(a + 0x10); }
inline uint64_t ExtentLastVcn(const uint8_t* a) { return LoadU64(a + 0x18); }
inline uint32_t RunListOffset(const uint8_t* a) { return LoadU16(a + 0x20); }
inline uint64_t NonResidentRealSize(const uint8_t* a) { return LoadU64(a + 0x30); }

// Whether the header of `length` bytes at `a` holds its own name, value and
// run list. Only the type and length fields are assumed readable.
inline bool AttributeIsSound(const uint8_t* a, uint32_t length) {
  if (length < kAttrMinResident) return false;
  const bool nonResident = a[8] != 0;
  if (nonResident && length < kAttrMinNonResident) return false;
  const uint32_t nameLength = a[9];
  const uint32_t nameOffset = LoadU16(a + 0x0A);
  if (nameLength != 0 && nameOffset != 0 && nameOffset + 2 * nameLength > length) return false;
  if (nonResident) return RunListOffset(a) < length;
  // A value offset of 0 (nothing stored, read as zeros) still cannot claim
  // more bytes than the attribute holds: a resident value is never larger.
  const uint64_t valueEnd = static_cast<uint64_t>(ResidentValueOffset(a)) + ResidentValueLength(a);
  return valueEnd <= length;
}

// Two little-endian UTF-16 names of `units` code units, unit by unit.
inline bool SameName(const uint8_t* a, const uint8_t* b, uint32_t units) {
  for (uint32_t i = 0; i < 2 * units; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace ntfs
}  // namespace restavo
