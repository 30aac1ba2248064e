#include <gtest/gtest.h>

#include <vector>

#include "core/fat_test_support.h"

namespace restavo {
namespace {

using namespace fattest;

class FatTableTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('T', ""); }
};

// FAT12 packs two entries in three bytes; an entry can straddle two sectors.
TEST_F(FatTableTest, Fat12EntriesIncludingOnesAcrossSectors) {
  CImageBuilder builder(12, 2000, 1, 6);
  const std::vector<std::pair<uint32_t, uint32_t>> entries = {
      {2, 0x003}, {3, 0xABC}, {340, 0x123}, {341, 0xFED}, {342, 0x456}, {682, 0x789}, {683, 0xFF7}};
  for (const auto& e : entries) builder.SetFat(e.first, e.second);
  MountImage('T', builder.Image(), "fat12");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('T'));
  ASSERT_EQ(volume.FatType(), 12);
  CFatTable* table = volume.FatTable();
  for (const auto& e : entries) {
    SCOPED_TRACE(e.first);
    uint32_t value = 1;
    EXPECT_TRUE(table->GetFatEntry(e.first, &value));
    EXPECT_EQ(value, e.second);
  }
  // Cluster 341 sits at byte 511: its high nibble comes from the next sector.
  EXPECT_EQ(341u + 341u / 2, 511u);
}

TEST_F(FatTableTest, Fat32DropsTheTopFourBits) {
  CImageBuilder builder(32, 70000, 1, 600);
  builder.Image()[512 + 9 * 4 + 3] = 0xF0;  // entry 9 = 0xF0000005 as stored
  builder.Image()[512 + 9 * 4] = 0x05;
  MountImage('T', builder.Image(), "fat32");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('T'));
  ASSERT_EQ(volume.FatType(), 32);
  uint32_t value = 0;
  EXPECT_TRUE(volume.FatTable()->GetFatEntry(9, &value));
  EXPECT_EQ(value, 5u);
}

TEST_F(FatTableTest, EndOfChainAndBadClusterPerType) {
  struct Case {
    int type;
    uint32_t value;
    bool end;
    bool bad;
  };
  const Case cases[] = {
      {12, 0xFF6, false, false}, {12, 0xFF7, false, true}, {12, 0xFF8, true, false}, {12, 0xFFF, true, false},
      {16, 0xFFF7, false, true}, {16, 0xFFF8, true, false}, {16, 0xFF8, false, false},
      {32, 0x0FFFFFF7, false, true}, {32, 0x0FFFFFF8, true, false}, {32, 0xFFF8, false, false},
  };
  CFatVolume volume;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CFatTable table(&volume, 512, 1, 10, c.type);
    EXPECT_EQ(table.IsEndOfChain(c.value), c.end);
    EXPECT_EQ(table.IsBadCluster(c.value), c.bad);
  }
}

TEST_F(FatTableTest, ReadsTheTableInOnePieceAndNothingBeyondIt) {
  CImageBuilder builder(16, 20000, 4, 20);
  builder.Chain({2, 3, 4, 300});
  // The second FAT copy (right after the first) must never be read as the first's tail.
  builder.Image()[(1 + 20) * 512] = 0x77;
  MountImage('T', builder.Image(), "fat16");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('T'));
  CFatTable* table = volume.FatTable();
  uint32_t value = 0;
  EXPECT_TRUE(table->GetFatEntry(2, &value));
  EXPECT_TRUE(table->GetFatEntry(3, &value));
  EXPECT_EQ(value, 4u);
  EXPECT_TRUE(table->GetFatEntry(300, &value));
  EXPECT_TRUE(table->GetFatEntry(4, &value));
  EXPECT_EQ(value, 300u);
  EXPECT_EQ(table->DeviceReads(), 1u);
  // Entry 20 * 256 is the first past the table's 20 sectors.
  value = 9;
  EXPECT_FALSE(table->GetFatEntry(20 * 256, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(table->GetFatEntry(20 * 256 - 1, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(table->DeviceReads(), 1u);
}

// A table larger than the window is read window by window, and a FAT12 entry
// across a window's edge stays whole.
TEST_F(FatTableTest, LargeTablesAreReadInBoundedWindows) {
  const uint32_t windowEntries32 = CFatTable::kWindowBytes / 4;
  {
    CImageBuilder builder(32, 72000, 1, 2100);
    builder.Chain({5, windowEntries32 + 1, 9});
    MountImage('T', builder.Image(), "fat32");
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('T'));
    uint32_t value = 0;
    EXPECT_TRUE(volume.FatTable()->GetFatEntry(5, &value));
    EXPECT_EQ(value, windowEntries32 + 1);
    EXPECT_TRUE(volume.FatTable()->GetFatEntry(value, &value));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(volume.FatTable()->DeviceReads(), 2u);
  }
  {
    // A FAT12 volume whose boot sector gives it a table larger than the window.
    CImageBuilder builder(12, 8205, 1, 2100);
    const uint32_t straddling = 699050;  // its entry is the window's last byte and the next one
    ASSERT_EQ(straddling + straddling / 2, CFatTable::kWindowBytes - 1);
    builder.SetFat(straddling, 0xABC);
    builder.SetFat(straddling + 1, 0x123);
    MountImage('T', builder.Image(), "fat12");
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('T'));
    ASSERT_EQ(volume.FatType(), 12);
    uint32_t value = 0;
    EXPECT_TRUE(volume.FatTable()->GetFatEntry(straddling, &value));
    EXPECT_EQ(value, 0xABCu);
    EXPECT_TRUE(volume.FatTable()->GetFatEntry(straddling + 1, &value));
    EXPECT_EQ(value, 0x123u);
    EXPECT_TRUE(volume.FatTable()->GetFatEntry(straddling - 1, &value));
    EXPECT_EQ(value, 0u);
  }
}

}  // namespace
}  // namespace restavo
