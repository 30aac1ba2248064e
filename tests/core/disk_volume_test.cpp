#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/raw_device.h"
#include "platform/result_codes.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"
#include "volume/disk_volume.h"
#include "volume/vwin32_request.h"

namespace restavo {
namespace {

// A volume whose geometry a test can set, as a derived Open would.
class CTestVolume : public CDiskVolume {
 public:
  void SetGeometry(uint32_t bytesPerSector, uint32_t sectorsPerCluster) {
    SetBytesPerSector(bytesPerSector);
    m_sectorsPerCluster = sectorsPerCluster;
    SetBytesPerCluster(bytesPerSector * sectorsPerCluster);
  }
};

// An image of `sectors` 512-byte sectors; byte i of sector s is (s * 7 + i) & 0xFF.
std::string MakeImage(const std::string& name, uint32_t sectors) {
  const std::string path = test::ScratchFile("disk_volume", name);
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  for (uint32_t s = 0; s < sectors; ++s) {
    unsigned char sector[512];
    for (int i = 0; i < 512; ++i) sector[i] = static_cast<unsigned char>(s * 7 + i);
    std::fwrite(sector, 1, sizeof(sector), file);
  }
  std::fclose(file);
  return path;
}

class DiskVolumeTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('Q', ""); }
};

TEST_F(DiskVolumeTest, ReadBeforeOpenReportsDeviceNotOpen) {
  CTestVolume volume;
  volume.SetGeometry(512, 1);
  unsigned char buffer[512];
  uint32_t error = 12345;
  EXPECT_EQ(volume.ReadSectors(0, buffer, &error, 1), 0u);
  EXPECT_EQ(error, kErrDeviceNotOpen);
  EXPECT_FALSE(volume.ReadCluster(0, buffer, &error));
  EXPECT_EQ(error, kErrDeviceNotOpen);
}

TEST_F(DiskVolumeTest, OpenFailsForUnmappedLetterAndMissingImage) {
  CTestVolume volume;
  EXPECT_FALSE(volume.Open('Q'));
  platform::RegisterDriveImage('Q', test::HostPath("/nonexistent/restavo/image.img"));
  EXPECT_FALSE(volume.Open('Q'));
  unsigned char buffer[512];
  uint32_t error = 0;
  EXPECT_EQ(volume.ReadSectors(0, buffer, &error, 1), 0u);
  EXPECT_EQ(error, kErrDeviceNotOpen);
}

TEST_F(DiskVolumeTest, ReadsSectorsAndReportsShortReads) {
  platform::RegisterDriveImage('Q', MakeImage("four.img", 4));
  CTestVolume volume;
  ASSERT_TRUE(volume.Open('q'));
  EXPECT_EQ(volume.DriveLetter(), 'q');
  EXPECT_EQ(volume.FsTypeCode(), kFsNone);
  EXPECT_EQ(volume.BytesPerCluster(), 4096u);

  std::vector<unsigned char> buffer(512 * 4);
  uint32_t error = 1;
  ASSERT_EQ(volume.ReadSectors(0, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[511], 511 & 0xFF);

  ASSERT_EQ(volume.ReadSectors(2, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(buffer[0], 14);

  // Three sectors asked from sector 2 of four: two come back.
  EXPECT_EQ(volume.ReadSectors(2, buffer.data(), &error, 3), 2u);
  EXPECT_EQ(error, 0u);
  // Past the end: nothing, and no error (the caller compares counts).
  EXPECT_EQ(volume.ReadSectors(100, buffer.data(), &error, 1), 0u);
}

// A partition of a disk image: sector 0 is the window's first sector, and the
// volume ends where the window does, whatever lies after it in the image.
TEST_F(DiskVolumeTest, AWindowOfTheImageIsTheWholeVolume) {
  platform::RegisterDriveImage('Q', MakeImage("ten.img", 10), platform::DriveWindow{3 * 512, 4 * 512});
  CTestVolume volume;
  ASSERT_TRUE(volume.Open('Q'));
  std::vector<unsigned char> buffer(512 * 4);
  uint32_t error = 1;
  ASSERT_EQ(volume.ReadSectors(0, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(buffer[0], 21);  // image sector 3
  EXPECT_EQ(volume.ReadSectors(2, buffer.data(), &error, 4), 2u);
  EXPECT_EQ(buffer[512], 42);  // image sector 6, the window's last
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(volume.ReadSectors(4, buffer.data(), &error, 1), 0u);
  EXPECT_EQ(volume.ReadSectors(UINT64_MAX >> 9, buffer.data(), &error, 1), 0u);

  // Without a length the volume runs to the image's end.
  platform::RegisterDriveImage('Q', platform::RegisteredDriveImage('Q'), platform::DriveWindow{8 * 512, 0});
  ASSERT_TRUE(volume.Open('Q'));
  EXPECT_EQ(volume.ReadSectors(0, buffer.data(), &error, 4), 2u);
  EXPECT_EQ(buffer[0], 56);
}

TEST_F(DiskVolumeTest, ReadClusterNeedsEveryClusterSector) {
  platform::RegisterDriveImage('Q', MakeImage("six.img", 6));
  CTestVolume volume;
  ASSERT_TRUE(volume.Open('Q'));
  volume.SetGeometry(512, 4);
  std::vector<unsigned char> buffer(512 * 4);
  uint32_t error = 0;
  EXPECT_TRUE(volume.ReadCluster(0, buffer.data(), &error));
  EXPECT_EQ(buffer[512], 7);
  EXPECT_FALSE(volume.ReadCluster(4, buffer.data(), &error));  // only two sectors left
}

TEST_F(DiskVolumeTest, SectorSizeSetAfterOpeningIsUsedByTheNextRead) {
  platform::RegisterDriveImage('Q', MakeImage("sixteen.img", 16));
  CTestVolume volume;
  ASSERT_TRUE(volume.Open('Q'));
  std::vector<unsigned char> buffer(4096);
  uint32_t error = 0;
  ASSERT_EQ(volume.ReadSectors(1, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(volume.GetSectorShift(), 9u);
  volume.SetGeometry(4096, 1);
  EXPECT_EQ(volume.GetSectorShift(), 12u);
  ASSERT_EQ(volume.ReadSectors(1, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(buffer[0], static_cast<unsigned char>(8 * 7));  // byte 4096 is sector 8 of 512
}

TEST_F(DiskVolumeTest, HighSectorNumbersReachTheHighHalfOfTheOffset) {
  platform::RegisterDriveImage('Q', MakeImage("tiny.img", 1));
  CTestVolume volume;
  ASSERT_TRUE(volume.Open('Q'));
  // Sector 0x100000000 of 512 bytes lies at byte 0x20000000000: far past this
  // image, so the seek succeeds and the read comes back empty. Were the high
  // half dropped, sector 0 would be read instead.
  unsigned char buffer[512];
  uint32_t error = 0;
  EXPECT_EQ(volume.ReadSectors(0x100000000ull, buffer, &error, 1), 0u);
  EXPECT_EQ(error, 0u);

  HANDLE device = platform::OpenVolumeDevice('Q');
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  uint64_t reached = 0;
  EXPECT_EQ(platform::SeekDevice(device, 0x20000000000ull, &reached), 0u);
  EXPECT_EQ(reached, 0x20000000000ull);
  platform::CloseDevice(device);
}

TEST(ShiftTest, ShiftsFollowTheSizes) {
  struct Case {
    uint32_t size;
    uint32_t shift;
  } cases[] = {{512, 9}, {1024, 10}, {4096, 12}, {65536, 16}, {1, 0}, {3 * 512, 9}};
  for (const Case& c : cases) {
    CTestVolume volume;
    volume.SetGeometry(c.size, 1);
    EXPECT_EQ(volume.GetSectorShift(), c.shift) << c.size;
    EXPECT_EQ(volume.GetClusterShift(), c.shift) << c.size;
  }
}

TEST(OsKindTest, VersionTable) {
  struct Case {
    DWORD platform, major, minor, build;
    OsKind kind;
  } cases[] = {
      {kPlatformWin32Nt, 5, 1, 2600, kOsNt},
      {kPlatformWin32Nt, 4, 0, 950, kOsNt},
      {kPlatformWin32Windows, 4, 0, 950, kOsOldWin95},
      {kPlatformWin32Windows, 4, 0, 1080, kOsOldWin95},
      {kPlatformWin32Windows, 4, 0, 1081, kOsWin9x},
      {kPlatformWin32Windows, 4, 0, 1111, kOsWin9x},
      {kPlatformWin32Windows, 4, 10, 1998, kOsWin9x},
      {kPlatformWin32Windows, 4, 90, 3000, kOsWin9x},
      {kPlatformWin32Windows, 5, 0, 0, kOsWin9x},
      {0, 3, 10, 0, kOsUnknown},
      {3, 5, 0, 0, kOsUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OsKindFromVersion(c.platform, c.major, c.minor, c.build), c.kind)
        << c.platform << " " << c.major << "." << c.minor << " build " << c.build;
  EXPECT_EQ(DetectOsKind(), kOsNt);  // every system these tests run on is NT-like
}

TEST(Vwin32RequestTest, BuildsTheExtendedAbsoluteDiskRead) {
  DiskIoPacket packet;
  Vwin32Registers registers;
  static unsigned char buffer[512];
  BuildAbsoluteDiskRead(&packet, &registers, 'C', 0x123456789ull, 0x10002, buffer);
  // First sector: low 32 bits only; count: low 16 bits.
  const unsigned char expectedStart[] = {0x89, 0x67, 0x45, 0x23, 0x02, 0x00};
  EXPECT_EQ(std::memcmp(packet.bytes, expectedStart, sizeof(expectedStart)), 0);
  uint32_t address = 0;
  for (int i = 0; i < 4; ++i) address |= static_cast<uint32_t>(packet.bytes[6 + i]) << (8 * i);
  EXPECT_EQ(address, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));
  EXPECT_EQ(packet.bytes[10], 0);
  EXPECT_EQ(packet.bytes[11], 0);
  EXPECT_EQ(registers.ebx, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&packet)));
  EXPECT_EQ(registers.edx, 3u);  // C: is drive 3
  EXPECT_EQ(registers.ecx, 0xFFFFFFFFu);
  EXPECT_EQ(registers.eax, 0x7305u);
  EXPECT_EQ(registers.edi, 0u);
  EXPECT_EQ(registers.esi, 0u);
  EXPECT_EQ(registers.flags, 0u);
}

TEST(WideToAnsiTest, ChineseTakesTwoBytesInCodePage936) {
  platform::SetCatalogueCodePage("CP936");
  const uint16_t text[] = {0x6062, 0x590D, 0x6587};  // 恢复文
  char out[16];
  const int written = WideToAnsi(text, 3, out, sizeof(out));
  EXPECT_EQ(written, 6);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xBBu);  // 恢 = BB D6
  EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xD6u);
  // Too small a buffer fails rather than cutting a character in half.
  EXPECT_EQ(WideToAnsi(text, 3, out, 5), 0);
  const uint16_t ascii[] = {'a', 'b'};
  EXPECT_EQ(WideToAnsi(ascii, 2, out, sizeof(out)), 2);
  platform::SetCatalogueCodePage("UTF-8");
}

}  // namespace
}  // namespace restavo
