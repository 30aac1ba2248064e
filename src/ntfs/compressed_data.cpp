// Reading a compressed stream, one compression unit at a time.
//
// Each unit's clusters tell how it is stored: all of them data, it is stored
// as is; all of them holes, it reads as zeros; data clusters followed by
// holes, the data holds the unit's LZNT1 chunks. A unit of any other shape,
// or chunks that do not expand, is damaged: the read fails with its own
// message, as a read error does. The last unit expanded is kept, so reads
// smaller than a unit expand each one once.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ntfs/compressed_attribute.h"
#include "ntfs/file_record.h"
#include "ntfs/lznt1.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"
#include "platform/user_prompt.h"

namespace restavo {

using namespace ntfs;

namespace {

void ShowDamagedUnit(uint64_t vcn) {
  char text[96];
  std::snprintf(text, sizeof(text), "compressed data damaged: unit at VCN 0x%016" PRIx64, vcn);
  UserPrompt().ShowMessage(text, nullptr, MB_ICONERROR | MB_OK);
}

// A unit's data clusters, in VCN order, as runs of consecutive LCNs.
struct UnitFragment {
  uint64_t lcn;
  uint64_t clusters;
};

}  // namespace

const uint8_t* CFileRecord::FirstExtentOf(const uint8_t* attribute, uint32_t type, const uint8_t* name,
                                          uint32_t nameLength) {
  if (attribute != nullptr && AttrIsNonResident(attribute) && ExtentFirstVcn(attribute) == 0) return attribute;
  if (m_attrListState != kListLoaded || m_attrListSize == 0) return nullptr;
  ListEntry entry{};
  for (size_t at = 0; ListEntryAt(at, &entry) == kEntryOk; at += entry.length) {
    if (!EntryMatches(entry, type, name, nameLength) || entry.firstVcn != 0) continue;
    CFileRecord* holder = entry.recordOffset == m_mftOffset ? this : FindExtension(entry.recordOffset);
    const uint8_t* extent = holder != nullptr ? holder->FindAttribute(type, name, nameLength) : nullptr;
    if (extent != nullptr && AttrIsNonResident(extent) && ExtentFirstVcn(extent) == 0) return extent;
  }
  return nullptr;
}

bool CFileRecord::ReadCompressed(const StreamRef& stream, const uint8_t* firstExtent, uint8_t* destination,
                                 uint64_t offset, uint32_t count, uint32_t* bytesRead) {
  if (m_volume == nullptr) return false;
  const uint32_t shift = CompressionUnitShift(firstExtent);
  const uint64_t unitBytes = static_cast<uint64_t>(m_volume->BytesPerCluster()) << std::min(shift, 32u);
  if (shift > kMaxCompressionUnitShift || unitBytes > kMaxCompressionUnitBytes) {
    ShowDamagedUnit(offset >> m_volume->GetClusterShift());
    return false;
  }
  // Nothing is read past the stream's size; past the initialized size the
  // stream is zeros whatever its clusters hold.
  const uint64_t size = NonResidentRealSize(firstExtent);
  const uint64_t initialized = std::min(NonResidentInitializedSize(firstExtent), size);
  if (offset >= size) return true;
  uint64_t left = std::min<uint64_t>(count, size - offset);
  while (left != 0) {
    if (offset >= initialized) {
      std::memset(destination, 0, static_cast<size_t>(left));
      *bytesRead += static_cast<uint32_t>(left);
      return true;
    }
    const uint64_t in = offset % unitBytes;
    const uint64_t n = std::min({left, unitBytes - in, initialized - offset});
    const uint8_t* unit = ExpandUnit(stream, firstExtent, offset / unitBytes, static_cast<uint32_t>(unitBytes));
    if (unit == nullptr) return false;
    std::memcpy(destination, unit + in, static_cast<size_t>(n));
    *bytesRead += static_cast<uint32_t>(n);
    destination += n;
    offset += n;
    left -= n;
  }
  return true;
}

const uint8_t* CFileRecord::ExpandUnit(const StreamRef& stream, const uint8_t* firstExtent, uint64_t unit,
                                       uint32_t unitBytes) {
  if (m_unitStream == firstExtent && m_unitNumber == unit && m_unitBytes.size() == unitBytes)
    return m_unitBytes.data();
  m_unitStream = nullptr;
  const uint32_t clusterShift = m_volume->GetClusterShift();
  const uint64_t unitClusters = unitBytes >> clusterShift;
  const uint64_t firstVcn = unit * unitClusters;
  // The stream's last unit may be cut short at its allocation: a small file
  // stored as is has only the clusters its bytes need.
  const uint64_t allocated = NonResidentAllocatedSize(firstExtent);
  const uint64_t allocatedClusters =
      (allocated >> clusterShift) + ((allocated & ((1ull << clusterShift) - 1)) != 0 ? 1 : 0);
  const uint64_t endVcn = std::min(firstVcn + unitClusters, allocatedClusters);
  if (endVcn <= firstVcn) {
    ShowDamagedUnit(firstVcn);
    return nullptr;
  }

  // The unit's shape: its data clusters, and whether a hole comes after them
  // (a compressed unit) or before one of them (no shape NTFS writes).
  std::vector<UnitFragment> fragments;
  uint64_t dataClusters = 0;
  bool hole = false;
  bool dataAfterHole = false;
  for (uint64_t vcn = firstVcn; vcn < endVcn;) {
    uint64_t lcn = kUnmappedLcn;
    uint64_t span = 1;
    bool sparse = false;
    bool mapped = false;
    if (!stream.throughListOnly) mapped = MapSpan(stream.attribute, vcn, &lcn, &sparse, &span, true);
    if (!mapped)
      mapped = MapSpanThroughList(stream.type, stream.name, stream.nameLength, vcn, &lcn, &sparse, &span, true);
    // A unit the extents do not reach fails as such a cluster does elsewhere.
    if (!mapped) return nullptr;
    if (!sparse && lcn == kUnmappedLcn) {
      ShowDamagedUnit(firstVcn);
      return nullptr;
    }
    const uint64_t take = std::min(std::max<uint64_t>(span, 1), endVcn - vcn);
    if (sparse) {
      hole = true;
    } else {
      dataAfterHole = dataAfterHole || hole;
      if (!fragments.empty() && fragments.back().lcn + fragments.back().clusters == lcn)
        fragments.back().clusters += take;
      else
        fragments.push_back(UnitFragment{lcn, take});
      dataClusters += take;
    }
    vcn += take;
  }
  if (dataAfterHole) {
    ShowDamagedUnit(firstVcn);
    return nullptr;
  }

  m_unitBytes.resize(unitBytes);
  const bool compressed = hole && dataClusters != 0;
  if (compressed) m_unitInput.resize(static_cast<size_t>(dataClusters << clusterShift));
  // Zeros where no cluster gives bytes: a unit of holes, or the part of a
  // stored unit past the allocation.
  if (!compressed) {
    const size_t stored = static_cast<size_t>(dataClusters << clusterShift);
    std::memset(m_unitBytes.data() + stored, 0, unitBytes - stored);
  }
  uint8_t* to = compressed ? m_unitInput.data() : m_unitBytes.data();
  for (const UnitFragment& fragment : fragments) {
    if (!ReadStoredClusters(fragment.lcn, fragment.clusters, to, stream.throughListOnly)) return nullptr;
    to += fragment.clusters << clusterShift;
  }
  if (compressed && !DecompressLznt1(m_unitInput.data(), m_unitInput.size(), m_unitBytes.data(), unitBytes)) {
    ShowDamagedUnit(firstVcn);
    return nullptr;
  }
  m_unitStream = firstExtent;
  m_unitNumber = unit;
  return m_unitBytes.data();
}

bool CFileRecord::ReadStoredClusters(uint64_t lcn, uint64_t clusters, uint8_t* to, bool throughList) {
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  const uint32_t clusterBytes = m_volume->BytesPerCluster();
  const uint32_t sectors = static_cast<uint32_t>(clusters * perCluster);
  uint32_t error = 0;
  if (m_volume->ReadSectors(lcn * perCluster, to, &error, sectors) == sectors && Succeeded(error)) return true;
  // Cluster by cluster, so that each bad one shows its box as a plain read does.
  for (uint64_t i = 0; i < clusters; ++i) {
    uint32_t sectorsRead = 0;
    const uint8_t* cluster = ReadOneCluster(lcn + i, 1, &sectorsRead, throughList);
    if (static_cast<uint64_t>(sectorsRead) * m_volume->BytesPerSector() < clusterBytes) return false;
    std::memcpy(to + i * clusterBytes, cluster, clusterBytes);
  }
  return true;
}

}  // namespace restavo
