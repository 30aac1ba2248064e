/*
 * Checks the FAT boot-sector checks, the geometry derived from a boot sector, and how CFatVolume
 * opens a drive image. A hand-built FAT16 boot sector is changed one field at a time and passed to
 * IsAcceptableFatBootSector or DeriveFatGeometry. The volume tests mount sparse fixtures, or
 * altered copies of them, as drive 'V' through MountImage and then open them. The fixture
 * unregisters 'V' after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/fat_test_support.h"

namespace restavo {
namespace {

using namespace fattest;

// A FAT16 boot sector: 512-byte sectors, 4 per cluster, 1 reserved, 2 FATs of
// 32 sectors, 512 root entries (32 sectors), 20,000 sectors in all.
std::vector<uint8_t> Fat16Boot() {
  // Layout: the data area starts at 1 + 2 * 32 + 32 = 97, leaving 19,903 sectors, or 4,975
  // clusters of 4 sectors; that count lies between the FAT12 and FAT32 limits checked below.
  std::vector<uint8_t> b(512, 0);
  auto put16 = [&](size_t at, uint32_t v) { b[at] = v & 0xFF; b[at + 1] = (v >> 8) & 0xFF; };
  b[0] = 0xEB;
  std::memcpy(&b[3], "MSDOS5.0", 8);
  put16(11, 512);
  b[13] = 4;
  put16(14, 1);
  b[16] = 2;
  put16(17, 512);
  // The total fits the 16-bit field, so the 32-bit total at offset 32 stays zero.
  put16(19, 20000);
  put16(22, 32);
  b[510] = 0x55;
  b[511] = 0xAA;
  return b;
}

// Little-endian writers for the tests that patch a copy of the boot sector.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = v & 0xFF; b[at + 1] = (v >> 8) & 0xFF; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { Put16(b, at, v & 0xFFFF); Put16(b, at + 2, v >> 16); }

TEST(FatBootSectorTest, AcceptsRealLayoutsAndRefusesNonsense) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> mutate;
    bool accepted;
  };
  // Worked limits for the refusals: 20,000-sector FATs need 40,000 sectors, more than the 20,000
  // there are; 0xFFFF root entries take 4,096 sectors, and 1 + 64 + 4,096 exceeds a 2,000-sector
  // volume; 19,990 reserved + 64 FAT + 32 root sectors give 20,086.
  const Case cases[] = {
      {"plain FAT16", [](std::vector<uint8_t>&) {}, true},
      {"no jump, no signature, odd media byte", [](std::vector<uint8_t>& b) { b[0] = 0; b[510] = b[511] = 0; b[21] = 0x12; }, true},
      {"4096-byte sectors", [](std::vector<uint8_t>& b) { Put16(b, 11, 4096); Put16(b, 17, 64); }, true},
      {"128 sectors per cluster", [](std::vector<uint8_t>& b) { b[13] = 128; }, true},
      {"one FAT", [](std::vector<uint8_t>& b) { b[16] = 1; }, true},
      {"NTFS name", [](std::vector<uint8_t>& b) { std::memcpy(&b[3], "NTFS    ", 8); }, false},
      {"0 bytes per sector", [](std::vector<uint8_t>& b) { Put16(b, 11, 0); }, false},
      {"sector size not a power of two", [](std::vector<uint8_t>& b) { Put16(b, 11, 600); }, false},
      {"sector size too small", [](std::vector<uint8_t>& b) { Put16(b, 11, 64); }, false},
      {"0 sectors per cluster", [](std::vector<uint8_t>& b) { b[13] = 0; }, false},
      {"3 sectors per cluster", [](std::vector<uint8_t>& b) { b[13] = 3; }, false},
      {"no reserved sector", [](std::vector<uint8_t>& b) { Put16(b, 14, 0); }, false},
      {"no FAT", [](std::vector<uint8_t>& b) { b[16] = 0; }, false},
      {"no sectors", [](std::vector<uint8_t>& b) { Put16(b, 19, 0); }, false},
      {"empty FAT", [](std::vector<uint8_t>& b) { Put16(b, 22, 0); }, false},
      {"FATs beyond the volume", [](std::vector<uint8_t>& b) { Put16(b, 22, 20000); }, false},
      {"root region reaching the end", [](std::vector<uint8_t>& b) { Put16(b, 17, 0xFFFF); Put16(b, 19, 2000); }, false},
      {"reserved area filling the volume", [](std::vector<uint8_t>& b) { Put16(b, 14, 19990); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh boot sector, so only its own change can decide the result.
    std::vector<uint8_t> boot = Fat16Boot();
    c.mutate(boot);
    EXPECT_EQ(IsAcceptableFatBootSector(boot.data()), c.accepted);
  }
}

// The type follows the whole clusters of the data area, counted after the
// root region: 4084 is FAT12, 4085 FAT16, 65524 FAT16, 65525 FAT32.
TEST(FatBootSectorTest, TypeFromWholeDataClusters) {
  struct Case {
    uint32_t wholeClusters;
    uint32_t extraSectors;  // a partial cluster does not count
    int type;
  };
  const Case cases[] = {{4084, 0, 12}, {4084, 1, 12}, {4085, 0, 16}, {65524, 0, 16}, {65524, 1, 16}, {65525, 0, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wholeClusters);
    std::vector<uint8_t> boot = Fat16Boot();
    // Two sectors per cluster and 256-sector FATs put the data area at sector 545.
    boot[13] = 2;
    Put16(boot, 22, 256);
    // 1 reserved + 2 * 256 FAT + 32 root sectors before the data.
    const uint32_t total = 1 + 512 + 32 + c.wholeClusters * 2 + c.extraSectors;
    // The 16-bit total is zeroed so the 32-bit one applies; 65,525 clusters need 545 + 131,050 =
    // 131,595 sectors, more than 16 bits hold.
    Put16(boot, 19, 0);
    Put32(boot, 32, total);
    FatGeometry g;
    ASSERT_TRUE(DeriveFatGeometry(boot.data(), &g));
    EXPECT_EQ(g.fatType, c.type);
    // A trailing partial cluster adds to clusterCount but not to the type: 4,084 whole clusters
    // plus one sector give a count of 4,085 and still FAT12.
    EXPECT_EQ(g.clusterCount, c.wholeClusters + (c.extraSectors ? 1 : 0));
    EXPECT_EQ(g.totalSectors, total);
  }
}

TEST(FatBootSectorTest, Fat32UsesTheSixteenBitFatSizeWhenSet) {
  std::vector<uint8_t> boot = Fat16Boot();
  Put16(boot, 17, 0);
  boot[13] = 1;
  Put16(boot, 19, 0);
  Put32(boot, 32, 80000);
  Put16(boot, 22, 0);
  // The 16-bit FAT size is zero here, so 600 comes from the 32-bit field; the first data sector is
  // 1 + 2 * 600 = 1,201.
  Put32(boot, 36, 600);
  FatGeometry g;
  ASSERT_TRUE(DeriveFatGeometry(boot.data(), &g));
  EXPECT_EQ(g.fatType, 32);
  EXPECT_EQ(g.fatSectors, 600u);
  EXPECT_EQ(g.firstDataSector, 1201u);
  // With the 16-bit size set to 590, it wins: 1 + 2 * 590 = 1,181.
  Put16(boot, 22, 590);
  ASSERT_TRUE(DeriveFatGeometry(boot.data(), &g));
  EXPECT_EQ(g.fatSectors, 590u);
  EXPECT_EQ(g.firstDataSector, 1181u);
}

class FatVolumeOpenTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('V', ""); }
};

TEST_F(FatVolumeOpenTest, OpensTheThreeTypesWithTheirGeometry) {
  struct Case {
    const char* fixture;
    int type;
    uint32_t rootDirSectors;
    uint32_t rootCluster;
  };
  const Case cases[] = {{"fat12", 12, 14, 0}, {"fat16", 16, 32, 0}, {"fat32", 32, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<uint8_t> image = LoadSparseFixture(c.fixture);
    MountImage('V', image, c.fixture);
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('V'));
    EXPECT_EQ(volume.FsTypeCode(), kFsFat);
    EXPECT_EQ(volume.FatType(), c.type);
    EXPECT_EQ(volume.BytesPerSector(), 512u);
    EXPECT_EQ(volume.BytesPerCluster(), 512u);
    EXPECT_EQ(volume.GetRootDirSectors(), c.rootDirSectors);
    EXPECT_EQ(volume.GetRootCluster(), c.rootCluster);
    EXPECT_EQ(volume.GetTotalSectors(), image.size() / 512);
    EXPECT_EQ(volume.ClusterToSector(2), volume.FirstDataSector());
    EXPECT_EQ(volume.ClusterToSector(0), volume.FirstDataSector());
    // One sector per cluster here, so cluster 5 lies three sectors past cluster 2.
    EXPECT_EQ(volume.ClusterToSector(5), volume.FirstDataSector() + 3);
    EXPECT_EQ(volume.DataSectors(), volume.GetTotalSectors() - volume.FirstDataSector());
    uint32_t cluster = 0xFFFFFFFFu;
    // Masking keeps only the type's entry width: 12, 16 or 28 bits.
    volume.MaskCluster(&cluster);
    EXPECT_EQ(cluster, c.type == 12 ? 0xFFFu : c.type == 16 ? 0xFFFFu : 0x0FFFFFFFu);
  }
}

TEST_F(FatVolumeOpenTest, RefusedVolumeLeavesNothingToFollow) {
  MountImage('V', LoadSparseFixture("fat12"), "refuse");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('V'));
  ASSERT_NE(volume.FatTable(), nullptr);
  std::vector<uint8_t> image = LoadSparseFixture("fat12");
  Put16(image, 11, 0);
  MountImage('V', image, "refuse");
  // Reopening the same object after a refusal clears the type code and the table, while the sector
  // size keeps its last value.
  EXPECT_FALSE(volume.Open('V'));
  EXPECT_EQ(volume.FsTypeCode(), kFsNone);
  EXPECT_EQ(volume.FatTable(), nullptr);
  EXPECT_EQ(volume.BytesPerSector(), 512u);
  // The sector size is restored, so only the NTFS name causes this refusal.
  std::memcpy(&image[3], "NTFS", 4);
  Put16(image, 11, 512);
  MountImage('V', image, "refuse");
  EXPECT_FALSE(volume.Open('V'));
  // A device too short for a boot sector.
  MountImage('V', std::vector<uint8_t>(100, 0), "refuse");
  EXPECT_FALSE(volume.Open('V'));
}

}  // namespace
}  // namespace restavo
