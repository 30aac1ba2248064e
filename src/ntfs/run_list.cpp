/*
 * Decodes a run list into entries of cluster length, signed relative offset and sparse flag, then
 * CClusterMap turns those entries into ascending stretches of data, sparse or unmapped clusters.
 * The constructor picks BuildPlain or BuildCompressed. Both add offsets into a 32-bit LCN and hand
 * each piece to Append, which merges a piece into the previous stretch when it continues it.
 * Lookup finds the stretch holding a cluster, trying first the stretch cached in m_last by the
 * previous lookup.
 */
#include "ntfs/run_list.h"

#include <algorithm>

namespace restavo {
namespace ntfs {

std::vector<RunListEntry> DecodeRunList(const uint8_t* runs, size_t size) {
  std::vector<RunListEntry> decoded;
  size_t at = 0;
  while (at < size && runs[at] != 0) {
    // The header's low nibble counts length bytes and its high nibble counts offset bytes; 0x21
    // gives one length byte and two offset bytes, so four bytes in all.
    const uint32_t lengthBytes = runs[at] & 0x0F;
    const uint32_t offsetBytes = runs[at] >> 4;
    // Compared against size - at, which cannot underflow because at < size, so a truncated run
    // stops decoding instead of reading past the buffer.
    if (1 + static_cast<size_t>(lengthBytes) + offsetBytes > size - at) break;
    const uint8_t* field = runs + at + 1;
    // An offset field too long for 32-bit cluster numbers counts as offset 0,
    // a hole: reading it from the previous run's clusters would copy another
    // run's data.
    RunListEntry run{0, 0, offsetBytes == 0 || offsetBytes > 4};
    // A length field of 0 or more than 4 bytes leaves the length at 0, but its bytes are still
    // stepped over below.
    if (lengthBytes >= 1 && lengthBytes <= 4)
      for (uint32_t i = 0; i < lengthBytes; ++i) run.length |= static_cast<uint32_t>(field[i]) << (8 * i);
    field += lengthBytes;
    if (offsetBytes >= 1 && offsetBytes <= 4) {
      uint32_t value = 0;
      for (uint32_t i = 0; i < offsetBytes; ++i) value |= static_cast<uint32_t>(field[i]) << (8 * i);
      // Sign of the top bit of the last byte.
      if (offsetBytes < 4 && (field[offsetBytes - 1] & 0x80) != 0) value |= ~0u << (8 * offsetBytes);
      run.offset = static_cast<int32_t>(value);
    }
    decoded.push_back(run);
    at += 1 + lengthBytes + offsetBytes;
  }
  return decoded;
}

CClusterMap::CClusterMap(const uint8_t* runs, size_t size, bool compressed) {
  const std::vector<RunListEntry> decoded = DecodeRunList(runs, size);
  if (compressed)
    BuildCompressed(decoded);
  else
    BuildPlain(decoded);
}

void CClusterMap::Append(uint64_t start, uint64_t count, ClusterStretch::Kind kind, uint32_t lcn) {
  if (count == 0) return;
  if (!m_stretches.empty()) {
    ClusterStretch& last = m_stretches.back();
    // A data stretch at 0 with count 4 and LCN 100 absorbs a data piece at 4 with LCN 104. The
    // uint32 cast lets LCNs that wrap at 2^32 still join.
    const bool joins = last.kind == kind && last.start + last.count == start &&
                       (kind != ClusterStretch::kData ||
                        static_cast<uint32_t>(last.lcn + last.count) == lcn);
    if (joins) {
      last.count += count;
      return;
    }
  }
  m_stretches.push_back(ClusterStretch{start, count, kind, lcn});
}

void CClusterMap::BuildPlain(const std::vector<RunListEntry>& runs) {
  uint64_t position = 0;
  uint32_t lcn = 0;
  for (const RunListEntry& run : runs) {
    // A negative offset subtracts modulo 2^32. A sparse run adds 0, so the next offset counts from
    // the last data run's LCN.
    lcn += static_cast<uint32_t>(run.offset);
    Append(position, run.length, run.sparse ? ClusterStretch::kSparse : ClusterStretch::kData, lcn);
    position += run.length;
  }
}

// The 16-cluster walk: the run that opens a unit decides what the clusters of
// the runs reaching the unit's end are; a run that ends inside a unit maps
// linearly from its first LCN (a sparse one from the previous run's).
void CClusterMap::BuildCompressed(const std::vector<RunListEntry>& runs) {
  uint64_t p = 0;
  uint32_t runLcn = 0;
  bool unitOpenedSparse = false;
  for (const RunListEntry& run : runs) {
    runLcn += static_cast<uint32_t>(run.offset);
    const uint64_t runStart = p;
    uint64_t remaining = run.length;
    auto lcnAt = [&](uint64_t position) { return static_cast<uint32_t>(runLcn + (position - runStart)); };
    do {
      // Clusters left to the next unit boundary: at p = 20 that is 12. A full 16 means this run
      // opens the unit.
      const uint64_t left = kCompressionUnit - p % kCompressionUnit;
      if (left == kCompressionUnit) unitOpenedSparse = run.sparse;
      if (remaining >= left) {
        // Whole units opened by this run map as the run does.
        const uint64_t count = left == kCompressionUnit ? remaining - remaining % kCompressionUnit : left;
        // A unit opened sparse stays sparse. One opened by data maps as data while this run is
        // data, and as unmapped when this sparse run is its compressed tail.
        ClusterStretch::Kind kind = ClusterStretch::kUnmapped;
        if (unitOpenedSparse)
          kind = ClusterStretch::kSparse;
        else if (!run.sparse)
          kind = ClusterStretch::kData;
        Append(p, count, kind, kind == ClusterStretch::kData ? lcnAt(p) : 0);
        p += count;
        remaining -= count;
      } else {
        // For example, a data run of 10 at p = 0 lands here. A following sparse run of 6 then
        // fills the unit at 87 and is marked unmapped.
        Append(p, remaining, ClusterStretch::kData, lcnAt(p));
        p += remaining;
        remaining = 0;
      }
    } while (remaining != 0);
  }
}

void CClusterMap::Lookup(uint64_t index, uint64_t* lcn, bool* sparse, uint64_t* span) const {
  *lcn = kUnmappedLcn;
  *sparse = false;
  if (span != nullptr) *span = 1;
  if (m_stretches.empty()) return;
  // m_last may point anywhere after a build, so an out-of-range value falls back to stretch 0.
  size_t at = m_last < m_stretches.size() ? m_last : 0;
  const ClusterStretch* s = &m_stretches[at];
  if (index < s->start || index >= s->start + s->count) {
    // The stretch just before the first one starting after index is the only candidate; an index
    // before every stretch, in a gap or past the end stays unmapped.
    auto next = std::upper_bound(m_stretches.begin(), m_stretches.end(), index,
                                 [](uint64_t value, const ClusterStretch& st) { return value < st.start; });
    if (next == m_stretches.begin()) return;
    at = static_cast<size_t>(next - m_stretches.begin()) - 1;
    s = &m_stretches[at];
    if (index >= s->start + s->count) return;
  }
  m_last = at;
  uint64_t left = s->start + s->count - index;
  switch (s->kind) {
    case ClusterStretch::kData: {
      const uint32_t mapped = static_cast<uint32_t>(s->lcn + (index - s->start));
      *lcn = mapped;
      // The span stops before LCNs wrap: mapped 0xFFFFFFFE allows at most 2.
      left = std::min<uint64_t>(left, 0x100000000ull - mapped);
      break;
    }
    case ClusterStretch::kSparse:
      *sparse = true;
      break;
    case ClusterStretch::kUnmapped:
      break;
  }
  if (span != nullptr) *span = left;
}

}  // namespace ntfs
}  // namespace restavo
