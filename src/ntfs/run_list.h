// Run lists: decoding an extent's runs into what each of its clusters maps to.
//
// A compressed attribute is walked in 16-cluster compression units: a unit
// opened by a data run and ending in a sparse run is a compressed unit whose
// tail has no place on disk. An attribute that is not compressed has no units:
// a sparse run reads as zeros and a data run maps to its LCNs wherever they fall.
// Cluster numbers are 32-bit quantities here, as in the rest of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace restavo {
namespace ntfs {

constexpr uint64_t kUnmappedLcn = ~0ull;
constexpr uint32_t kCompressionUnit = 16;

struct RunListEntry {
  uint32_t length;   // clusters; a length field outside 1..4 bytes counts as 0
  int32_t offset;    // relative to the previous run's first LCN
  bool sparse;       // no offset field, or one longer than 4 bytes
};

// Decodes runs until the terminating 0 byte or the end of the bytes; a run
// whose fields would reach past the end ends the list.
std::vector<RunListEntry> DecodeRunList(const uint8_t* runs, size_t size);

// Clusters of an extent, numbered from its first VCN, in ascending stretches.
struct ClusterStretch {
  enum Kind : uint8_t { kData, kSparse, kUnmapped };
  uint64_t start;
  uint64_t count;
  Kind kind;
  uint32_t lcn;  // kData: LCN of the stretch's first cluster (later ones follow, wrapping at 2^32)
};

class CClusterMap {
 public:
  CClusterMap() = default;
  CClusterMap(const uint8_t* runs, size_t size, bool compressed);

  // What cluster `index` of the extent maps to. A cluster past every run is
  // unmapped. `span` (optional) receives how many clusters from `index` on map
  // the same way (consecutive LCNs that do not wrap, zeros, or nothing).
  void Lookup(uint64_t index, uint64_t* lcn, bool* sparse, uint64_t* span) const;

  const std::vector<ClusterStretch>& Stretches() const { return m_stretches; }

 private:
  void Append(uint64_t start, uint64_t count, ClusterStretch::Kind kind, uint32_t lcn);
  void BuildPlain(const std::vector<RunListEntry>& runs);
  void BuildCompressed(const std::vector<RunListEntry>& runs);

  std::vector<ClusterStretch> m_stretches;
  mutable size_t m_last = 0;  // stretch of the last lookup: reads go forward
};

}  // namespace ntfs
}  // namespace restavo
