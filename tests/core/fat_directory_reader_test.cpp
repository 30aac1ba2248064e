#include <gtest/gtest.h>

#include <vector>

#include "core/fat_test_support.h"
#include "fat/fat_directory_reader.h"

namespace restavo {
namespace {

using namespace fattest;

// A FAT16 volume of 512-byte clusters whose every cluster holds its own
// pattern, so that bytes handed back for the wrong cluster show.
class FatDirectoryReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CImageBuilder builder(16, 8000, 1, 40);
    for (uint32_t cluster = 2; cluster < 600; ++cluster) builder.FillCluster(cluster, static_cast<uint8_t>(cluster * 7));
    MountImage('T', builder.Image(), "directory_reader");
    ASSERT_TRUE(m_volume.Open('T'));
  }
  void TearDown() override { platform::RegisterDriveImage('T', ""); }

  static bool Holds(const uint8_t* bytes, uint32_t cluster) {
    return bytes != nullptr && bytes[0] == static_cast<uint8_t>(cluster * 7) &&
           bytes[511] == static_cast<uint8_t>(cluster * 7 + 511);
  }

  CFatVolume m_volume;
};

TEST_F(FatDirectoryReaderTest, AscendingClustersAreReadInFewGrowingPieces) {
  CFatDirectoryReader reader(&m_volume);
  for (uint32_t cluster = 2; cluster < 600; ++cluster) ASSERT_TRUE(Holds(reader.Read(cluster, 1), cluster)) << cluster;
  // 1, 2, 4, ... clusters, then a full read (256 clusters) at a time.
  EXPECT_LE(reader.DeviceReads(), 12u);
}

TEST_F(FatDirectoryReaderTest, ScatteredClustersCostOneReadEachAndNoReadAhead) {
  CFatDirectoryReader reader(&m_volume);
  for (int cluster = 590; cluster >= 10; cluster -= 20) ASSERT_TRUE(Holds(reader.Read(cluster, 1), cluster));
  EXPECT_EQ(reader.DeviceReads(), 30u);
}

// A folder's chain run is read at once; the clusters of the windows kept
// stay right while others are read in between (a subfolder's walk).
TEST_F(FatDirectoryReaderTest, ChainRunsAndInterleavedWalksGetTheRightBytes) {
  CFatDirectoryReader reader(&m_volume);
  ASSERT_TRUE(Holds(reader.Read(100, 8), 100));
  EXPECT_EQ(reader.DeviceReads(), 1u);
  for (uint32_t step = 0; step < 7; ++step) {
    ASSERT_TRUE(Holds(reader.Read(300 + 10 * step, 1), 300 + 10 * step));
    ASSERT_TRUE(Holds(reader.Read(101 + step, 1), 101 + step));
  }
  EXPECT_EQ(reader.DeviceReads(), 8u);
}

TEST_F(FatDirectoryReaderTest, ClustersOutsideTheDataAreaAreNeverTakenForOthers) {
  CFatDirectoryReader reader(&m_volume);
  // Clusters 0 and 1 read the data area's first cluster, which is not kept as cluster 2's.
  EXPECT_TRUE(Holds(reader.Read(0, 5), 2));
  EXPECT_TRUE(Holds(reader.Read(1, 1), 2));
  EXPECT_TRUE(Holds(reader.Read(3, 1), 3));
  // Past the volume's last cluster: nothing, and the read does not run on.
  EXPECT_EQ(reader.Read(m_volume.ClusterCount() + 2, 64), nullptr);
  EXPECT_EQ(reader.Read(0xFFFFFFF0u, 64), nullptr);
  const uint32_t last = m_volume.ClusterCount() + 1;
  EXPECT_NE(reader.Read(last, 64), nullptr);
}

}  // namespace
}  // namespace restavo
