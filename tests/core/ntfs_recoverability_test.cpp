/*
 * Tests that free clusters are counted from an NTFS cluster bitmap, and that a deleted file's
 * recoverable share depends on how many of its clusters the volume's $Bitmap still marks free. The
 * fixture loads the small image and patches bytes in memory, either bitmap bits or a run's LCN
 * field. It then mounts the patched copy under a drive letter and scans or recovers from it, and
 * TearDown unregisters the letter. DataRun finds the first run of a record's data attribute so
 * that tests can read it and alter it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntfs/ntfs_cluster_bitmap.h"
#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "operations/recover_job.h"
#include "platform/raw_device.h"
#include "support/test_paths.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'S';
constexpr uint32_t kDeletedBin = 124;    // deleted.bin: 4000 bytes in 8 clusters of 512
constexpr uint32_t kShallowTxt = 118;    // shallow.txt: deleted, resident
constexpr uint32_t kNonresident = 65;    // nonresident.bin: live

TEST(NtfsClusterBitmapTest, CountsFreeClustersAcrossByteBoundaries) {
  // Clusters 0-7 in use, 8-15 free, 16 in use, 17-23 free.
  const CNtfsClusterBitmap bitmap(std::vector<uint8_t>{0xFF, 0x00, 0x01});
  // Each case asks for count clusters from first. ok is the expected return, and free is checked
  // only when ok holds. For example, {3, 18} covers clusters 3..20: 5 are used in byte 0, 8 are
  // free, cluster 16 is used and 17..20 are free, giving 12. {20, 5} and {25, 0} run past the 24
  // clusters, and {1, ~0} overflows.
  struct Case {
    uint64_t first, count;
    bool ok;
    uint64_t free;
  } cases[] = {
      {0, 8, true, 0},  {8, 8, true, 8},   {6, 4, true, 2},  {3, 18, true, 12},
      {16, 1, true, 0}, {17, 7, true, 7},  {0, 0, true, 0},  {20, 5, false, 0},
      {24, 0, true, 0}, {25, 0, false, 0}, {1, ~0ull, false, 0},
  };
  for (const Case& c : cases) {
    // Seeded with 99 so that a case expecting 0 shows the call really wrote the count.
    uint64_t free = 99;
    EXPECT_EQ(bitmap.CountFree(c.first, c.count, &free), c.ok) << c.first << "+" << c.count;
    if (c.ok) {
      EXPECT_EQ(free, c.free) << c.first << "+" << c.count;
    }
  }
}

// Counts over many blocks of the bitmap agree with counting bit by bit.
TEST(NtfsClusterBitmapTest, LongRangesAgreeWithABitByBitCount) {
  std::vector<uint8_t> bits(1500);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
  const CNtfsClusterBitmap bitmap(bits);
  const uint64_t clusters = bits.size() * 8;
  for (const uint64_t first : std::vector<uint64_t>{0, 1, 4095, 4096, 5000, 11999}) {
    for (const uint64_t count : std::vector<uint64_t>{0, 1, 9, 4096, 7000, clusters - first}) {
      // The list already holds clusters - first, so any larger count (for example 4096 from 11999)
      // would run past the 12000 clusters and is skipped.
      if (count > clusters - first) continue;
      uint64_t used = 0;
      // Cluster c is bit c % 8 of byte c / 8, low bit first.
      for (uint64_t c = first; c < first + count; ++c) used += (bits[c / 8] >> (c % 8)) & 1;
      uint64_t free = 0;
      ASSERT_TRUE(bitmap.CountFree(first, count, &free)) << first << "+" << count;
      EXPECT_EQ(free, count - used) << first << "+" << count;
    }
  }
}

// The first run of a non-resident attribute: its length and LCN, and where
// its LCN field lies in the image.
struct FirstRun {
  uint64_t length = 0;
  uint64_t lcn = 0;
  size_t lcnAt = 0;
  size_t lcnBytes = 0;
  bool only = false;  // no run follows
};

// The run list starts at the 16-bit offset held at 0x20 of the non-resident attribute. The
// header's low nibble gives the byte count of the length field and its high nibble that of the LCN
// field. A zero header after the first run means the list ends there.
FirstRun DataRun(const std::vector<uint8_t>& image, uint32_t record) {
  const size_t attribute = AttributeAt(image, record, 0x80);
  EXPECT_NE(image[attribute + 8], 0) << "non-resident";
  const size_t runs = attribute + static_cast<size_t>(Le(&image[attribute + 0x20], 2));
  FirstRun run;
  const size_t lengthBytes = image[runs] & 0x0F;
  run.lcnBytes = image[runs] >> 4;
  run.length = Le(&image[runs + 1], static_cast<int>(lengthBytes));
  run.lcnAt = runs + 1 + lengthBytes;
  run.lcn = Le(&image[run.lcnAt], static_cast<int>(run.lcnBytes));
  run.only = image[run.lcnAt + run.lcnBytes] == 0;
  return run;
}

class NtfsRecoverabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCatalogueCodePage("UTF-8");
    m_image = LoadImage("ntfs-small");
  }
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }

  // Marks `count` clusters from `first` in use in the image's $Bitmap.
  void MarkInUse(uint64_t first, uint64_t count) {
    // Bytes per sector (boot sector offset 11) times sectors per cluster (offset 13) give the
    // cluster size.
    const uint64_t clusterBytes = Le(&m_image[11], 2) * m_image[13];
    // Record 6 is $Bitmap. With a single run its data is contiguous, so cluster c's bit lies at
    // byte c / 8 from its first cluster.
    const FirstRun bitmap = DataRun(m_image, 6);
    ASSERT_TRUE(bitmap.only);
    for (uint64_t c = first; c < first + count; ++c)
      m_image[bitmap.lcn * clusterBytes + c / 8] |= static_cast<uint8_t>(1u << (c % 8));
  }

  // The estimate of each record, scanned from the current image.
  std::vector<int> Estimates(const std::vector<uint32_t>& records) {
    // Mounts the image as it is now, so every patch made before the call is seen by this scan.
    MountImage(kLetter, "ntfs-recoverable", m_image);
    CNtfsVolume volume;
    EXPECT_TRUE(volume.Open(kLetter));
    ScannedCatalogue catalogue;
    catalogue.Scan(volume);
    std::vector<int> out;
    for (uint32_t record : records) {
      // -2 marks a record that no folder of the catalogue lists.
      int found = -2;
      for (const auto& entry : catalogue.folders.Entries())
        for (const CFileEntry& file : entry.second->m_files)
          if (file.m_id == record) found = file.m_recoverable;
      out.push_back(found);
    }
    return out;
  }

  std::vector<uint8_t> m_image;
};

TEST_F(NtfsRecoverabilityTest, UntouchedDeletedFilesAreWholeAndLiveOnesHaveNone) {
  // lost.bin (123) and deep.bin (117) are deleted and non-resident too.
  EXPECT_EQ(Estimates({kDeletedBin, 123, 117, kShallowTxt, kNonresident}),
            (std::vector<int>{100, 100, 100, 100, kRecoverableUnknown}));
}

TEST_F(NtfsRecoverabilityTest, ReusedClustersLowerTheShare) {
  const FirstRun run = DataRun(m_image, kDeletedBin);
  ASSERT_TRUE(run.only);
  ASSERT_EQ(run.length, 8u);
  // Clusters 0-3 and 7 of the 8 become used, leaving 3 free: 300 / 8 = 37.5, truncated to 37.
  MarkInUse(run.lcn, 4);
  MarkInUse(run.lcn + 7, 1);
  EXPECT_EQ(Estimates({kDeletedBin}), (std::vector<int>{37}));  // 3 of 8, rounded down
}

TEST_F(NtfsRecoverabilityTest, RunsBeyondTheVolumeCannotBeTold) {
  const FirstRun run = DataRun(m_image, kDeletedBin);
  // Fills the LCN field with 0xFF bytes ending in 0x7F, the largest positive value of that signed
  // width, so the run lies far beyond the volume.
  for (size_t i = 0; i < run.lcnBytes; ++i) m_image[run.lcnAt + i] = i + 1 == run.lcnBytes ? 0x7F : 0xFF;
  EXPECT_EQ(Estimates({kDeletedBin}), (std::vector<int>{kRecoverableUnknown}));
}

// Recovery still writes a deleted file whose clusters are in use, and says so.
TEST_F(NtfsRecoverabilityTest, RecoveryTellsOfClustersInUse) {
  const FirstRun run = DataRun(m_image, kDeletedBin);
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "reused" : "free");
    // The mark persists in m_image, so only the second pass sees a reused cluster.
    if (reused) MarkInUse(run.lcn + 2, 1);
    MountImage(kLetter, "ntfs-recoverable-recover", m_image);
    CNtfsVolume volume;
    ASSERT_TRUE(volume.Open(kLetter));
    CRecoverJob job;
    const std::string out = test::ScratchFile("ntfs-recoverable-out", "deleted.bin");
    // The file reference is the record number times the 1024-byte record size.
    EXPECT_TRUE(volume.Recover(kDeletedBin * 1024, 0, 0, 0, out.c_str(), false, &job));
    EXPECT_EQ(ReadBytes(out).size(), 4000u);
    EXPECT_EQ(job.m_wroteInUseClusters, reused);
  }
}

}  // namespace
}  // namespace restavo
