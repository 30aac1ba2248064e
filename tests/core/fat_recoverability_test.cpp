/*
 * Checks the estimate of how much of a deleted FAT file can still be read back, as a whole
 * percentage. Each test builds a FAT16 image, mounts it as drive R, opens it as a CFatVolume and
 * builds a CFatFreeRuns from the volume's table and cluster count. EstimateFatRecoverable compares
 * the unbroken run of free clusters from the first cluster with the number of clusters the size
 * needs. The last test reaches the same estimate through ScanVolume.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/fat_test_support.h"
#include "fat/fat_recoverability.h"

namespace restavo {
namespace {

using namespace fattest;

constexpr uint32_t kClusterBytes = 4096;

// A FAT16 volume of 4096-byte clusters with the given table entries set.
CImageBuilder VolumeWith(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  CImageBuilder builder(16, 8 * 5000 + 200, 8, 20);
  // Each pair is a cluster number and the value stored for it; clusters left unset read as free.
  for (const auto& entry : entries) builder.SetFat(entry.first, entry.second);
  return builder;
}

TEST(FatRecoverabilityTest, ShareOfTheFreeRunFromTheFirstCluster) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> fat;
    uint32_t first;
    uint32_t size;
    int expected;
  };
  // Worked examples: "half reused" wants 4 clusters from 100, but 102 is taken, so the run is 100
  // and 101, 2 of 4, giving 50. The bad cluster leaves 1 of 3, truncated to 33. 3 * 4096 + 1 bytes
  // need 4 clusters.
  const Case cases[] = {
      {"every cluster free", {}, 100, 4 * kClusterBytes, 100},
      {"a partial last cluster counts whole", {}, 100, 3 * kClusterBytes + 1, 100},
      {"first cluster taken", {{100, 0xFFFF}}, 100, 4 * kClusterBytes, 0},
      {"half reused: the run stops at the third", {{102, 0xFFFF}}, 100, 4 * kClusterBytes, 50},
      {"a bad cluster is not free", {{101, 0xFFF7}}, 100, 3 * kClusterBytes, 33},
      {"free clusters past the file do not count", {{104, 0xFFFF}}, 100, 2 * kClusterBytes, 100},
      {"empty file has nothing to lose", {{100, 0xFFFF}}, 100, 0, 100},
      {"first cluster below the data area", {}, 1, kClusterBytes, 0},
      {"first cluster beyond the volume", {}, 6000, kClusterBytes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImageBuilder builder = VolumeWith(c.fat);
    MountImage('R', builder.Image(), "recoverable");
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('R'));
    CFatFreeRuns runs(*volume.FatTable(), volume.ClusterCount());
    EXPECT_EQ(EstimateFatRecoverable(runs, c.first, c.size, volume.BytesPerCluster()), c.expected);
  }
}

TEST(FatRecoverabilityTest, TheRunEndsWithTheVolume) {
  CImageBuilder builder = VolumeWith({});
  MountImage('R', builder.Image(), "recoverable-end");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  // Data clusters are numbered from 2, so the highest is the count plus one. Starting at last - 1
  // leaves 2 free clusters of the 4 wanted, giving 50.
  const uint32_t last = volume.ClusterCount() + 1;
  // Two clusters left before the end, four needed.
  CFatFreeRuns runs(*volume.FatTable(), volume.ClusterCount());
  EXPECT_EQ(EstimateFatRecoverable(runs, last - 1, 4 * kClusterBytes, volume.BytesPerCluster()), 50);
}

// One scan asks for many files: the stretches walked are kept and joined,
// and every answer is the one a fresh walk gives.
TEST(FatRecoverabilityTest, StretchesWalkedBeforeGiveTheSameAnswers) {
  CImageBuilder builder = VolumeWith({{110, 0xFFFF}, {120, 0xFFFF}});
  MountImage('R', builder.Image(), "recoverable-runs");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  const struct {
    uint32_t first;
    uint64_t limit;
    uint64_t expected;
  } asks[] = {
      {100, 2, 2},   {100, 20, 10}, {105, 3, 3},  {103, 20, 7},  {109, 5, 1},   {110, 5, 0},
      {110, 5, 0},   {115, 2, 2},   {112, 20, 8}, {111, 20, 9},  {101, 1, 1},   {0, 5, 0},
      {121, 0, 0},   {118, 20, 2},  {125, 3, 3},  {121, 20, 20},
  };
  // runs is kept across all asks and reuses stretches found earlier, while fresh starts empty each
  // time; both must agree. From 100 with limit 20 the walk stops at the taken 110, giving 10. A
  // limit of 0 or a start below the data area gives 0.
  CFatFreeRuns runs(*volume.FatTable(), volume.ClusterCount());
  for (const auto& ask : asks) {
    CFatFreeRuns fresh(*volume.FatTable(), volume.ClusterCount());
    EXPECT_EQ(runs.FreeFrom(ask.first, ask.limit), ask.expected) << ask.first << " " << ask.limit;
    EXPECT_EQ(fresh.FreeFrom(ask.first, ask.limit), ask.expected) << ask.first << " " << ask.limit;
  }
}

// The scan gives deleted files their estimate and leaves live ones without.
TEST(FatRecoverabilityTest, ScanEstimatesDeletedFilesOnly) {
  CImageBuilder builder(16, 8 * 5000 + 200, 8, 20);
  builder.Chain({10, 11});
  builder.PutEntry(builder.RootEntryOffset(0), ShortEntry("LIVE    TXT", 0x20, 10, 2 * kClusterBytes));
  // Deleted: 30..33 wanted, 32 reused by another file.
  builder.SetFat(32, 0xFFFF);
  std::vector<uint8_t> gone = ShortEntry("GONE    TXT", 0x20, 30, 4 * kClusterBytes);
  // 0xE5 in the first name byte marks the entry deleted, so only this file is estimated: 30 and 31
  // are free and 32 is taken, so 2 of 4 clusters gives 50.
  gone[0] = 0xE5;
  builder.PutEntry(builder.RootEntryOffset(1), gone);
  MountImage('R', builder.Image(), "recoverable-scan");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  auto catalogue = ScanVolume(&volume);
  CFolderEntry* root = catalogue->folders.Find(1);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->m_files.size(), 2u);
  EXPECT_EQ(root->m_files[0].m_recoverable, kRecoverableUnknown);
  EXPECT_TRUE(root->m_files[1].m_deleted);
  EXPECT_EQ(root->m_files[1].m_recoverable, 50);
}

}  // namespace
}  // namespace restavo
