/*
 * Checks that CClusterMap, built from raw run-list bytes and a compressed flag, maps file cluster
 * indexes to LCNs. It must report holes as sparse or unmapped, and give the span of clusters
 * sharing one mapping. Each case pairs run bytes with expected results at chosen indexes. In a
 * compressed attribute, a hole that ends inside a 16-cluster unit is that unit's compressed tail:
 * it reads as unmapped, not sparse, and a mapped run can also be cut at unit boundaries. Lookup
 * writes the LCN and sparse flag, plus the span when asked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ntfs/run_list.h"

namespace restavo {
namespace {

using ntfs::CClusterMap;
using ntfs::kUnmappedLcn;

// One lookup: the file cluster index, with the LCN and sparse flag Lookup must report for it.
struct Expect {
  uint64_t index;
  uint64_t lcn;  // kUnmappedLcn when not mapped
  bool sparse;
};

struct RunCase {
  const char* what;
  std::vector<uint8_t> runs;
  bool compressed;
  std::vector<Expect> expect;
};

const uint64_t kNone = kUnmappedLcn;

TEST(NtfsRunList, ClustersMapAsTheRunsSay) {
  // Example: header 0x21 means 1 length byte and 2 offset bytes, so 0x21 0x10 0x00 0x01 is 16
  // clusters at LCN 0x100 = 256. The 0x00 header then ends the list, leaving index 16 unmapped.
  const std::vector<RunCase> cases = {
      {"one run of 16 at LCN 256", {0x21, 0x10, 0x00, 0x01, 0x00}, false,
       {{0, 256, false}, {15, 271, false}, {16, kNone, false}}},
      {"compressed unit: 5 data clusters then an 11-cluster hole", {0x11, 0x05, 0x40, 0x01, 0x0B, 0x00}, true,
       {{0, 0x40, false}, {4, 0x44, false}, {5, kNone, false}, {15, kNone, false}}},
      {"the same runs in a file that is not compressed: the hole reads as zeros",
       {0x11, 0x05, 0x40, 0x01, 0x0B, 0x00}, false,
       {{4, 0x44, false}, {5, kNone, true}, {15, kNone, true}}},
      {"a sparse run of 16", {0x01, 0x10, 0x00}, true, {{0, kNone, true}, {15, kNone, true}}},
      {"a sparse run of 16, not compressed", {0x01, 0x10, 0x00}, false, {{0, kNone, true}, {15, kNone, true}}},
      {"an offset field holding 0 is cluster 0, not a hole", {0x11, 0x10, 0x00, 0x00}, false,
       {{0, 0, false}, {15, 15, false}}},
      {"cluster 0 in a compressed attribute too", {0x11, 0x10, 0x00, 0x00}, true, {{0, 0, false}, {15, 15, false}}},
      {"negative 3-byte offset", {0x31, 0x04, 0x00, 0x00, 0x10, 0x31, 0x04, 0x00, 0xF0, 0xFF, 0x00}, false,
       {{0, 0x100000, false}, {4, 0x0FF000, false}, {7, 0x0FF003, false}}},
      {"5-byte length field counts as 0 and its bytes are skipped",
       {0x15, 0x01, 0x02, 0x03, 0x04, 0x05, 0x20, 0x11, 0x02, 0x30, 0x00}, false,
       {{0, 0x50, false}, {1, 0x51, false}, {2, kNone, false}}},
      {"an offset field of 5 bytes is a hole, and the next offset counts from the run before it",
       {0x11, 0x04, 0x20, 0x51, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x11, 0x02, 0x10, 0x00}, false,
       {{3, 0x23, false}, {4, kNone, true}, {7, kNone, true}, {8, 0x30, false}}},
      {"an offset field of 15 bytes is a hole",
       {0x11, 0x10, 0x20, 0xF1, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x00}, true,
       {{15, 0x2F, false}, {16, kNone, true}, {31, kNone, true}}},
      {"a run reaching past the bytes ends the list", {0x11, 0x02, 0x10, 0x44, 0x01}, false,
       {{0, 0x10, false}, {1, 0x11, false}, {2, kNone, false}}},
      {"a sparse run ending inside a unit of a compressed attribute maps from the run before",
       {0x11, 0x03, 0x20, 0x01, 0x02, 0x11, 0x0B, 0x10, 0x00}, true,
       {{2, 0x22, false}, {3, 0x20, false}, {4, 0x21, false}, {5, 0x30, false}}},
      {"data runs within a unit map linearly", {0x11, 0x08, 0x20, 0x11, 0x08, 0x40, 0x00}, true,
       {{7, 0x27, false}, {8, 0x60, false}, {15, 0x67, false}}},
      {"a long run is cut into units without losing its mapping", {0x31, 0x40, 0x00, 0x00, 0x01, 0x00}, true,
       {{0, 0x10000, false}, {63, 0x1003F, false}, {64, kNone, false}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CClusterMap map(c.runs.data(), c.runs.size(), c.compressed);
    for (const Expect& e : c.expect) {
      SCOPED_TRACE(e.index);
      uint64_t lcn = 0;
      bool sparse = false;
      map.Lookup(e.index, &lcn, &sparse, nullptr);
      EXPECT_EQ(lcn, e.lcn);
      EXPECT_EQ(sparse, e.sparse);
    }
  }
}

TEST(NtfsRunList, SpansStopWhereTheMappingChanges) {
  const std::vector<uint8_t> runs = {0x11, 0x04, 0x10, 0x01, 0x04, 0x11, 0x04, 0x04, 0x00};
  const CClusterMap map(runs.data(), runs.size(), false);
  uint64_t lcn = 0, span = 0;
  bool sparse = false;
  // Index 1 of the 4-cluster run at 0x10 leaves 3 clusters with the same mapping.
  map.Lookup(1, &lcn, &sparse, &span);
  EXPECT_EQ(span, 3u);
  // Header 0x01 has no offset field, so its 4 clusters form one sparse span.
  map.Lookup(4, &lcn, &sparse, &span);
  EXPECT_TRUE(sparse);
  EXPECT_EQ(span, 4u);
  // 0x10 + 0 for the hole, then + 4: clusters 0x14.. follow 0x10..0x13 on disk
  // but the hole lies between them in the file, so they stay apart.
  map.Lookup(8, &lcn, &sparse, &span);
  EXPECT_EQ(lcn, 0x14u);
  EXPECT_EQ(span, 4u);
}

TEST(NtfsRunList, HugeRunsCostNothingToMap) {
  // Two runs of 2^32 - 1 clusters: the unit walk must not visit every unit.
  const std::vector<uint8_t> runs = {0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  const CClusterMap map(runs.data(), runs.size(), true);
  uint64_t lcn = 0;
  bool sparse = false;
  map.Lookup(0xFFFFFFFEull, &lcn, &sparse, nullptr);
  EXPECT_EQ(lcn, 0xFFFFFFFFull);
  map.Lookup(0xFFFFFFFFull, &lcn, &sparse, nullptr);  // the compressed tail of the last unit
  EXPECT_EQ(lcn, kUnmappedLcn);
  EXPECT_FALSE(sparse);
  map.Lookup(0x100000000ull, &lcn, &sparse, nullptr);
  EXPECT_TRUE(sparse);
}

}  // namespace
}  // namespace restavo
