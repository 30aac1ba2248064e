// How much of a record's unnamed data still lies in clusters the volume shows
// free: the data clusters its runs name (sparse runs and the tails of
// compressed units are not data clusters) against the cluster bitmap.
#include "catalogue/file_entry.h"
#include "ntfs/file_record.h"
#include "ntfs/ntfs_cluster_bitmap.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"

namespace restavo {

using namespace ntfs;

namespace {

// The data clusters of the extents met so far, and how many are free.
struct ClusterTally {
  uint64_t total = 0;
  uint64_t free = 0;
  bool resident = false;
};

// The unnamed $DATA extent of `record` that starts at `firstVcn` (a resident
// one starts at 0), or null.
const uint8_t* UnnamedDataExtent(const CFileRecord& record, uint64_t firstVcn) {
  for (const uint8_t* a = record.FirstAttribute(); a != nullptr; a = record.NextAttribute(a)) {
    if (AttrType(a) != kAttrData || AttrName(a) != nullptr) continue;
    const uint64_t start = AttrIsNonResident(a) ? ExtentFirstVcn(a) : 0;
    if (start == firstVcn) return a;
  }
  return nullptr;
}

}  // namespace

int8_t CFileRecord::EstimateRecoverable() {
  ClusterTally tally;
  const CNtfsClusterBitmap* bitmap = nullptr;
  bool bitmapAsked = false;
  // False when the extent cannot be told: runs that name nothing though the
  // data has a size, or clusters beyond the bitmap.
  const auto take = [&](CFileRecord& holder, const uint8_t* attribute) {
    if (!AttrIsNonResident(attribute)) {
      tally.resident = true;
      return true;
    }
    const std::vector<ClusterStretch>& stretches = holder.ClusterMapOf(attribute).Stretches();
    if (stretches.empty()) return ExtentFirstVcn(attribute) != 0 || NonResidentRealSize(attribute) == 0;
    if (!bitmapAsked) {
      bitmapAsked = true;
      bitmap = m_volume != nullptr ? m_volume->ClusterBitmap() : nullptr;
    }
    if (bitmap == nullptr) return false;
    for (const ClusterStretch& stretch : stretches) {
      if (stretch.kind != ClusterStretch::kData) continue;
      uint64_t free = 0;
      if (!bitmap->CountFree(stretch.lcn, stretch.count, &free)) return false;
      tally.total += stretch.count;
      tally.free += free;
    }
    return true;
  };

  bool found = false;
  if (m_attrListState != kListLoaded) {
    for (const uint8_t* a = FirstAttribute(); a != nullptr; a = NextAttribute(a)) {
      if (AttrType(a) != kAttrData || AttrName(a) != nullptr) continue;
      found = true;
      if (!take(*this, a)) return kRecoverableUnknown;
    }
  } else {
    ListEntry entry{};
    for (size_t at = 0;; at += entry.length) {
      const ListStep step = ListEntryAt(at, &entry);
      if (step == kListEnd) break;
      if (step == kEntryBroken) return kRecoverableUnknown;
      if (entry.type != kAttrData || entry.nameLength != 0) continue;
      CFileRecord* holder = entry.recordOffset == m_mftOffset ? this : FindExtension(entry.recordOffset);
      const uint8_t* attribute = holder != nullptr ? UnnamedDataExtent(*holder, entry.firstVcn) : nullptr;
      if (attribute == nullptr) return kRecoverableUnknown;
      found = true;
      if (!take(*holder, attribute)) return kRecoverableUnknown;
    }
  }
  if (!found) return kRecoverableUnknown;
  if (tally.resident || tally.total == 0) return 100;
  return static_cast<int8_t>(tally.free * 100 / tally.total);
}

}  // namespace restavo
