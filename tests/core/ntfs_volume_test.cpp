#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "platform/raw_device.h"
#include "platform/result_codes.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'V';

class NtfsVolumeTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }
  bool OpenImage(const std::vector<uint8_t>& image) {
    MountImage(kLetter, "ntfs-volume-image", image);
    return m_volume.Open(kLetter);
  }
  CNtfsVolume m_volume;
};

TEST_F(NtfsVolumeTest, OpenTakesTheGeometryOfEachFixture) {
  struct Case {
    const char* fixture;
    uint32_t sector, cluster, record;
  };
  for (const Case& c : {Case{"ntfs-small", 512, 512, 1024}, Case{"ntfs-2k", 512, 2048, 1024},
                        Case{"ntfs-4k", 4096, 4096, 4096}}) {
    SCOPED_TRACE(c.fixture);
    CRecordingPrompt prompt;
    ASSERT_TRUE(OpenImage(LoadImage(c.fixture)));
    EXPECT_EQ(m_volume.FsTypeCode(), kFsNtfs);
    EXPECT_EQ(m_volume.BytesPerSector(), c.sector);
    EXPECT_EQ(m_volume.BytesPerCluster(), c.cluster);
    EXPECT_EQ(m_volume.GetClusterShift(), static_cast<uint32_t>(__builtin_ctz(c.cluster)));
    EXPECT_EQ(m_volume.MftRecord().AllocatedSize(), c.record);
    EXPECT_EQ(m_volume.MftRecord().MftOffset(), 0u);
    EXPECT_TRUE(prompt.m_messages.empty());
  }
}

// Boot sectors that are not NTFS or whose geometry has no power-of-two
// cluster are refused without a word; "NTFS" followed by anything is NTFS.
TEST_F(NtfsVolumeTest, BootSectorTable) {
  struct Case {
    const char* what;
    size_t at;
    uint64_t value;
    int bytes;
    bool opens;
  };
  const Case cases[] = {
      {"OEM name NTFSXXXX", 7, 0x58585858, 4, true},
      {"OEM name FAT32", 3, 0x33544146, 4, false},
      {"0 bytes per sector", 11, 0, 2, false},
      {"513 bytes per sector", 11, 513, 2, false},
      {"8192 bytes per sector", 11, 8192, 2, false},
      {"0 sectors per cluster", 13, 0, 1, false},
      {"3 sectors per cluster", 13, 3, 1, false},
      {"0xF4 sectors per cluster (no power of two)", 13, 0xF4, 1, false},
      {"128 sectors per cluster", 13, 128, 1, false},  // the MFT moves: record 0 is not there
  };
  const std::vector<uint8_t> clean = LoadImage("ntfs-small");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = clean;
    Put(image, c.at, c.value, c.bytes);
    CRecordingPrompt prompt;
    EXPECT_EQ(OpenImage(image), c.opens);
    EXPECT_EQ(prompt.m_messages.size(), c.value == 128 ? 1u : 0u);
  }
}

TEST_F(NtfsVolumeTest, UnreadableRecordZeroShowsItsBoxOnce) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  Put(image, 48, 0x12345678, 8);  // the MFT's cluster far beyond the image
  CRecordingPrompt prompt;
  EXPECT_FALSE(OpenImage(image));
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0], "File record read error: 85670b05\n MFT: 0x0000000012345678  Cluster: 200");

  image = LoadImage("ntfs-small");
  const size_t mft = static_cast<size_t>(Le(&image[48], 8) * 512);
  std::memcpy(&image[mft], "BAAD", 4);
  prompt.m_messages.clear();
  EXPECT_FALSE(OpenImage(image));
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0].substr(0, 32), "File record read error: 85670b06");

  image = LoadImage("ntfs-small");
  Put(image, mft + 0x1C, 41, 4);
  prompt.m_messages.clear();
  EXPECT_FALSE(OpenImage(image));
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0].substr(0, 32), "File record read error: 85670b08");
}

// With 4096-byte sectors the update sequence still counts 512-byte pieces:
// every piece's last two bytes come back from the array.
TEST_F(NtfsVolumeTest, UpdateSequenceRepairsEveryPieceOfLargeSectorRecords) {
  const std::vector<uint8_t> image = LoadImage("ntfs-4k");
  ASSERT_TRUE(OpenImage(image));
  const size_t onDisk = static_cast<size_t>(Le(&image[48], 8) * 4096);
  const uint8_t* disk = &image[onDisk];
  const size_t usa = static_cast<size_t>(Le(disk + 4, 2));
  ASSERT_EQ(Le(disk + 6, 2), 9u);
  const uint8_t* repaired = m_volume.MftRecord().Buffer();
  for (size_t piece = 1; piece <= 8; ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(Le(disk + piece * 512 - 2, 2), Le(disk + usa, 2));  // on disk: the sequence number
    EXPECT_EQ(Le(repaired + piece * 512 - 2, 2), Le(disk + usa + 2 * piece, 2));
  }
}

TEST_F(NtfsVolumeTest, RecordReadsThroughTheMft) {
  ASSERT_TRUE(OpenImage(LoadImage("ntfs-small")));
  CMftRecord& mft = m_volume.MftRecord();
  CFileRecord record(&m_volume);
  uint64_t next = 0;
  EXPECT_EQ(mft.ReadRecordAt(5 * 1024, &record, &next), 0u);
  EXPECT_EQ(next, 6u * 1024);
  EXPECT_TRUE(record.IsInUse());
  EXPECT_FALSE(record.IsExtensionRecord());
  // Half way into a record: no signature, the next slot one record further.
  EXPECT_EQ(mft.ReadRecordAt(5 * 1024 + 512, &record, &next), kErrNtfsEmptySlot);
  EXPECT_EQ(next, 6u * 1024 + 512);
  // Past the MFT's last cluster: nothing maps there.
  EXPECT_EQ(mft.ReadRecordAt(1ull << 40, &record, &next), kErrNtfsMftRead);

  // A file whose streams spill into extension records: one record loaded once
  // however many list entries name it.
  const uint64_t many = FindRecordByName(m_volume, "many.txt");
  ASSERT_EQ(mft.ReadRecordAt(many, &record, &next), 0u);
  EXPECT_TRUE(record.HasAttributeList());
  EXPECT_GE(record.ExtensionCount(), 1u);
  uint64_t size = 0;
  const std::vector<uint8_t> big = Utf16Le("big");
  EXPECT_TRUE(record.GetAttributeSize(0x80, big.data(), 3, &size));
  EXPECT_EQ(size, 9000u);
  const std::vector<uint8_t> s60 = Utf16Le("s60");
  EXPECT_TRUE(record.GetAttributeSize(0x80, s60.data(), 3, &size));
  EXPECT_EQ(size, 40u);
  const std::vector<uint8_t> none = Utf16Le("nope");
  EXPECT_TRUE(record.GetAttributeSize(0x80, none.data(), 4, &size));
  EXPECT_EQ(size, 0u);
  // The record holds only the unnamed stream itself; a named lookup of it fails.
  EXPECT_NE(record.FindAttribute(0x80, nullptr, 0), nullptr);
  EXPECT_EQ(record.FindAttribute(0x80, s60.data(), 3), nullptr);
}

TEST_F(NtfsVolumeTest, ReadInsideACluster) {
  ASSERT_TRUE(OpenImage(LoadImage("ntfs-4k")));
  const uint64_t data = FindRecordByName(m_volume, "data.bin");
  CFileRecord record(&m_volume);
  uint64_t next = 0;
  ASSERT_EQ(m_volume.MftRecord().ReadRecordAt(data, &record, &next), 0u);
  const uint8_t* attribute = record.FindAttribute(0x80, nullptr, 0);
  ASSERT_NE(attribute, nullptr);
  std::vector<uint8_t> whole(50000), part(1024);
  uint32_t got = 0;
  ASSERT_TRUE(record.ReadAttribute(attribute, whole.data(), 0, 50000, &got));
  EXPECT_EQ(got, 50000u);
  ASSERT_TRUE(record.ReadAttribute(attribute, part.data(), 1024, 1024, &got));
  EXPECT_EQ(got, 1024u);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + 1024));
  // Starting inside a cluster, a read ends with that cluster.
  std::vector<uint8_t> across(8192);
  ASSERT_TRUE(record.ReadAttribute(attribute, across.data(), 1024, 8192, &got));
  EXPECT_EQ(got, 3072u);
}

// Marked compressed, the sparse file's first unit (data clusters, then holes)
// is a compressed unit; its plain bytes are no LZNT1 chunks, so the recovery
// fails with the box that says so.
TEST_F(NtfsVolumeTest, CompressedUnitThatDoesNotExpandFailsTheRecoveryWithItsBox) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  ASSERT_TRUE(OpenImage(image));
  const uint64_t sparse = FindRecordByName(m_volume, "sparse.bin");
  const size_t record = static_cast<size_t>(Le(&image[48], 8) * 512 + sparse);
  size_t attribute = record + Le(&image[record + 0x14], 2);
  while (Le(&image[attribute], 4) != 0x80) attribute += Le(&image[attribute + 4], 4);
  image[attribute + 0x0C] |= 0x01;  // compressed
  ASSERT_TRUE(OpenImage(image));
  CRecordingPrompt prompt;
  const std::string out = test::ScratchFile("ntfs-volume-out", "sparse.bin");
  EXPECT_FALSE(m_volume.Recover(static_cast<uint32_t>(sparse), 0, 0, 0, out.c_str(), false, nullptr));
  EXPECT_FALSE(FileExists(out));
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  EXPECT_EQ(prompt.m_messages[0], "compressed data damaged: unit at VCN 0x0000000000000000");
}

}  // namespace
}  // namespace restavo
