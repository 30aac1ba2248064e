// Mapping VCNs through run lists and reading attribute data.
//
// Reads follow the cluster-by-cluster rules (a sparse cluster reads as zeros,
// an unmapped one is read at the wrapped sector of the all-ones LCN and fails
// with its message box, a read not starting on a cluster ends after its first
// cluster), but whole clusters that lie side by side on disk are fetched in one
// device call. When such a call does not deliver cleanly, those clusters are
// read again one by one, so errors are reported per cluster exactly as before.
// A stream stored in compression units is read by compressed_data.cpp instead.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ntfs/cluster_window.h"
#include "ntfs/compressed_attribute.h"
#include "ntfs/file_record.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"
#include "platform/user_prompt.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint64_t kMaxBatchBytes = 1u << 20;

}  // namespace

const CClusterMap& CFileRecord::ClusterMapOf(const uint8_t* attribute, bool asStored) {
  auto& maps = asStored ? m_storedClusterMaps : m_clusterMaps;
  for (const auto& known : maps)
    if (known.first == attribute) return *known.second;
  const uint32_t runs = RunListOffset(attribute);
  std::unique_ptr<CClusterMap> map(new CClusterMap(attribute + runs, AttrLength(attribute) - runs,
                                                   !asStored && AttrIsCompressed(attribute)));
  maps.emplace_back(attribute, std::move(map));
  return *maps.back().second;
}

bool CFileRecord::MapSpan(const uint8_t* attribute, uint64_t vcn, uint64_t* lcn, bool* sparse,
                          uint64_t* span, bool asStored) {
  *lcn = kUnmappedLcn;
  *sparse = false;
  *span = 1;
  if (attribute == nullptr || !AttrIsNonResident(attribute)) return false;
  const uint64_t firstVcn = static_cast<uint32_t>(ExtentFirstVcn(attribute));
  const uint64_t lastVcn = static_cast<uint32_t>(ExtentLastVcn(attribute));
  if (vcn < firstVcn || (lastVcn != 0 && vcn > lastVcn) || RunListOffset(attribute) == 0) return false;
  ClusterMapOf(attribute, asStored).Lookup(vcn - firstVcn, lcn, sparse, span);
  if (lastVcn != 0) *span = std::min(*span, lastVcn - vcn + 1);
  return true;
}

bool CFileRecord::MapVcn(const uint8_t* attribute, uint64_t vcn, uint64_t* lcn, bool* sparse) {
  uint64_t span = 0;
  return MapSpan(attribute, vcn, lcn, sparse, &span);
}

bool CFileRecord::MapSpanThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength,
                                     uint64_t vcn, uint64_t* lcn, bool* sparse, uint64_t* span,
                                     bool asStored) {
  *lcn = kUnmappedLcn;
  *sparse = false;
  *span = 1;
  const uint8_t* here = FindAttribute(type, name, nameLength);
  if (here != nullptr && MapSpan(here, vcn, lcn, sparse, span, asStored)) return true;
  if (m_attrListState != kListLoaded || m_attrListSize == 0) return false;
  ListEntry entry{};
  for (size_t at = 0;; at += entry.length) {
    if (ListEntryAt(at, &entry) != kEntryOk) return false;
    if (!EntryMatches(entry, type, name, nameLength) || entry.recordOffset == m_mftOffset ||
        entry.firstVcn > vcn)
      continue;
    CFileRecord* extension = FindExtension(entry.recordOffset);
    if (extension == nullptr) return false;
    if (extension->MapSpanThroughList(type, name, nameLength, vcn, lcn, sparse, span, asStored)) return true;
  }
}

bool CFileRecord::MapVcnThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength,
                                    uint64_t vcn, uint64_t* lcn, bool* sparse) {
  uint64_t span = 0;
  return MapSpanThroughList(type, name, nameLength, vcn, lcn, sparse, &span);
}

bool CFileRecord::ReadAttribute(const uint8_t* attribute, void* destination, uint64_t offset,
                                uint32_t count, uint32_t* bytesRead) {
  *bytesRead = 0;
  if (attribute == nullptr || destination == nullptr) return false;
  if (count == 0) return true;
  if (!AttrIsNonResident(attribute)) {
    const uint32_t n = std::min(ResidentValueLength(attribute), count);
    const uint32_t valueOffset = ResidentValueOffset(attribute);
    // The walk vouched that the value lies inside the attribute. A value
    // without an offset has nothing to copy: its bytes read as zeros.
    if (valueOffset != 0)
      std::memcpy(destination, attribute + valueOffset, n);
    else
      std::memset(destination, 0, n);
    *bytesRead = n;
    return true;
  }
  // Compressed data is expanded unit by unit; everything else keeps the
  // cluster reader below.
  if (AttrIsCompressed(attribute)) {
    const StreamRef stream{attribute, AttrType(attribute), AttrName(attribute), AttrNameLength(attribute), false};
    const uint8_t* first = FirstExtentOf(attribute, stream.type, stream.name, stream.nameLength);
    if (IsUnitCompressed(first))
      return ReadCompressed(stream, first, static_cast<uint8_t*>(destination), offset, count, bytesRead);
  }
  return ReadClusters(attribute, AttrType(attribute), AttrName(attribute), AttrNameLength(attribute),
                      false, static_cast<uint8_t*>(destination), offset, count, bytesRead);
}

bool CFileRecord::ReadAttributeThroughList(uint32_t type, const uint8_t* name, uint32_t nameLength,
                                           void* destination, uint64_t offset, uint32_t count,
                                           uint32_t* bytesRead) {
  *bytesRead = 0;
  const uint8_t* here = FindAttribute(type, name, nameLength);
  if (here != nullptr) return ReadAttribute(here, destination, offset, count, bytesRead);
  if (m_attrListState != kListLoaded || m_attrListSize == 0) return true;
  ListEntry entry{};
  for (size_t at = 0;; at += entry.length) {
    const ListStep step = ListEntryAt(at, &entry);
    if (step == kListEnd) return true;
    if (step == kEntryBroken) return false;
    if (EntryMatches(entry, type, name, nameLength)) break;
  }
  if (destination == nullptr) return false;
  if (count == 0) return true;
  // A stream held resident in an extension record has no clusters to map:
  // its value is read where it lies.
  if (entry.recordOffset != m_mftOffset) {
    CFileRecord* extension = FindExtension(entry.recordOffset);
    const uint8_t* there = extension != nullptr ? extension->FindAttribute(type, name, nameLength) : nullptr;
    if (there != nullptr && !AttrIsNonResident(there))
      return extension->ReadAttribute(there, destination, offset, count, bytesRead);
    const uint8_t* first =
        there != nullptr && AttrIsCompressed(there) ? FirstExtentOf(there, type, name, nameLength) : nullptr;
    if (IsUnitCompressed(first)) {
      const StreamRef stream{nullptr, type, name, nameLength, true};
      return ReadCompressed(stream, first, static_cast<uint8_t*>(destination), offset, count, bytesRead);
    }
  }
  return ReadClusters(nullptr, type, name, nameLength, true, static_cast<uint8_t*>(destination),
                      offset, count, bytesRead);
}

const uint8_t* CFileRecord::ReadOneCluster(uint64_t lcn, uint64_t span, uint32_t* sectorsRead, bool throughList) {
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  // The MFT's window: a cluster it holds, or one it can be filled from here
  // on, costs no read of its own; a failed fill leaves it to the plain read.
  if (m_window && lcn != kUnmappedLcn) {
    const uint8_t* held = m_window->Find(lcn);
    if (held == nullptr && m_window->Fill(m_volume, lcn, span)) held = m_window->Find(lcn);
    if (held != nullptr) {
      *sectorsRead = perCluster;
      return held;
    }
  }
  m_clusterBuffer.resize(m_volume->BytesPerCluster());
  uint8_t* cluster = m_clusterBuffer.data();
  const uint64_t sector = static_cast<uint64_t>(perCluster) * lcn;
  uint32_t error = 0;
  *sectorsRead = m_volume->ReadSectors(sector, cluster, &error, perCluster);
  if (!Succeeded(error)) {
    char text[128];
    std::snprintf(text, sizeof(text), "%s: %x \nSector: 0x%016" PRIx64,
                  throughList ? "ext attribute read error" : "attribute read error", error, sector);
    UserPrompt().ShowMessage(text, nullptr, MB_ICONERROR | MB_OK);
  }
  return cluster;
}

bool CFileRecord::ReadClusters(const uint8_t* attribute, uint32_t type, const uint8_t* name,
                               uint32_t nameLength, bool throughListOnly, uint8_t* destination,
                               uint64_t offset, uint32_t count, uint32_t* bytesRead) {
  if (m_volume == nullptr) return false;
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  const uint32_t shift = m_volume->GetClusterShift();
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  const uint32_t sectorBytes = m_volume->BytesPerSector();
  // After a batch read fails, its clusters are read one by one: trying the
  // batch again from each next cluster would read the bad sector again and
  // again, each time slowly on a failing disk.
  uint64_t noBatchBefore = 0;
  for (;;) {
    const uint64_t vcn = offset >> shift;
    uint64_t lcn = kUnmappedLcn;
    uint64_t span = 1;
    bool sparse = false;
    bool mapped = false;
    if (!throughListOnly) mapped = MapSpan(attribute, vcn, &lcn, &sparse, &span);
    if (!mapped) mapped = MapSpanThroughList(type, name, nameLength, vcn, &lcn, &sparse, &span);
    if (!mapped) return false;
    const uint32_t in = static_cast<uint32_t>(offset & (clusterBytes - 1));
    const uint32_t n = std::min(clusterBytes - in, count);

    // Whole clusters that map alike: zeros at once, or one device read.
    const uint64_t whole = in == 0 ? std::min<uint64_t>(span, count / clusterBytes) : 0;
    const bool batchable = whole >= 2 && lcn != kUnmappedLcn && !m_window && vcn >= noBatchBefore;
    if (whole >= 1 && (sparse || batchable)) {
      const uint64_t take = std::min<uint64_t>(whole, std::max<uint64_t>(1, kMaxBatchBytes / clusterBytes));
      const uint32_t bytes = static_cast<uint32_t>(take * clusterBytes);
      bool done = sparse;
      if (sparse) {
        std::memset(destination, 0, bytes);
      } else {
        const uint32_t sectors = static_cast<uint32_t>(take * perCluster);
        uint32_t error = 0;
        done = m_volume->ReadSectors(lcn * perCluster, destination, &error, sectors) == sectors &&
               Succeeded(error);
      }
      if (!done) noBatchBefore = vcn + take;
      if (done) {
        *bytesRead += bytes;
        if (count == bytes) return true;
        offset += bytes;
        count -= bytes;
        destination += bytes;
        continue;
      }
    }

    if (sparse) {
      std::memset(destination, 0, n);
    } else {
      uint32_t sectorsRead = 0;
      const uint8_t* cluster = ReadOneCluster(lcn, span, &sectorsRead, throughListOnly);
      if (static_cast<uint64_t>(sectorsRead) * sectorBytes < static_cast<uint64_t>(in) + n) return false;
      std::memcpy(destination, cluster + in, n);
      if (n != clusterBytes) {
        *bytesRead += n;
        return true;
      }
    }
    *bytesRead += n;
    if (count == n) return true;
    offset += n;
    count -= n;
    destination += n;
  }
}

}  // namespace restavo

namespace restavo {

uint64_t CFileRecord::MappedBytes(uint32_t type) {
  uint64_t clusters = 0;
  for (const uint8_t* a = FirstAttribute(); a != nullptr; a = NextAttribute(a)) {
    if (AttrType(a) != type || AttrName(a) != nullptr) continue;
    if (!AttrIsNonResident(a)) return ~0ull;
    if (RunListOffset(a) == 0) continue;
    const uint64_t firstVcn = static_cast<uint32_t>(ExtentFirstVcn(a));
    const std::vector<ClusterStretch>& stretches = ClusterMapOf(a).Stretches();
    for (auto s = stretches.rbegin(); s != stretches.rend(); ++s) {
      if (s->kind == ClusterStretch::kSparse) continue;
      clusters = std::max(clusters, firstVcn + s->start + s->count);
      break;
    }
  }
  uint64_t bytes = clusters << (m_volume != nullptr ? m_volume->GetClusterShift() : 0);
  for (const auto& extension : m_extensions) bytes = std::max(bytes, extension.second->MappedBytes(type));
  return bytes;
}

}  // namespace restavo
