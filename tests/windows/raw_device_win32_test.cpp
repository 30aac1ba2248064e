// The sector reader on its real Windows path: CreateFileA on "\\.\R:",
// SetFilePointer with the high half, ReadFile. Under Wine, tools/run-windows-tests.sh
// maps R: to tests/fixtures/volume/pattern.img (dosdevices/r:: -> the image)
// and names the letter in RESTAVO_IMAGE_DRIVE; without that the tests skip.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/raw_device.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace {

constexpr uint32_t kImageSectors = 16;

// Byte i of sector s of the pattern image.
unsigned char PatternByte(uint64_t sector, uint32_t index) {
  return static_cast<unsigned char>(sector * 7 + index);
}

class CGeometryVolume : public CDiskVolume {
 public:
  void SetGeometry(uint32_t bytesPerSector, uint32_t sectorsPerCluster) {
    SetBytesPerSector(bytesPerSector);
    m_sectorsPerCluster = sectorsPerCluster;
    SetBytesPerCluster(bytesPerSector * sectorsPerCluster);
  }
};

class MappedDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* letter = std::getenv("RESTAVO_IMAGE_DRIVE");
    if (letter == nullptr || letter[0] == '\0') {
      GTEST_SKIP() << "no drive letter mapped to an image: run through tools/run-windows-tests.sh, "
                      "which maps R: to tests/fixtures/volume/pattern.img";
    }
    m_letter = letter[0];
    // The drive must come from the device path, not from an image registration.
    ASSERT_TRUE(platform::RegisteredDriveImage(m_letter).empty());
    // The harness mapped the drive: failing to open it is a fault, not a skip.
    ASSERT_TRUE(m_volume.Open(m_letter)) << "drive " << m_letter << ": was mapped, but \\\\.\\" << m_letter
                                         << ": cannot be opened, error " << GetLastError();
  }

  char m_letter = 0;
  CGeometryVolume m_volume;
};

TEST_F(MappedDriveTest, ReadsSectorZeroThroughTheDevicePath) {
  EXPECT_EQ(m_volume.OsKindCode(), kOsNt);
  std::vector<unsigned char> buffer(512, 0xEE);
  uint32_t error = 1;
  ASSERT_EQ(m_volume.ReadSectors(0, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(error, 0u);
  for (uint32_t i = 0; i < 512; ++i) ASSERT_EQ(buffer[i], PatternByte(0, i)) << "byte " << i;

  ASSERT_EQ(m_volume.ReadSectors(5, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(buffer[0], PatternByte(5, 0));
  EXPECT_EQ(buffer[511], PatternByte(5, 511));
}

TEST_F(MappedDriveTest, ShortReadReturnsFewerSectors) {
  std::vector<unsigned char> buffer(512 * 4);
  uint32_t error = 1;
  // Four sectors asked from sector 14 of 16: two come back, no error.
  EXPECT_EQ(m_volume.ReadSectors(kImageSectors - 2, buffer.data(), &error, 4), 2u);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(buffer[0], PatternByte(kImageSectors - 2, 0));
  EXPECT_EQ(buffer[512], PatternByte(kImageSectors - 1, 0));

  // A cluster of four sectors that runs off the end is not a cluster.
  m_volume.SetGeometry(512, 4);
  EXPECT_FALSE(m_volume.ReadCluster(kImageSectors - 2, buffer.data(), &error));
  EXPECT_TRUE(m_volume.ReadCluster(kImageSectors - 4, buffer.data(), &error));
  EXPECT_EQ(buffer[3 * 512], PatternByte(kImageSectors - 1, 0));
}

TEST_F(MappedDriveTest, SectorSizeSetAfterOpeningIsUsedByTheNextRead) {
  std::vector<unsigned char> buffer(4096);
  uint32_t error = 0;
  ASSERT_EQ(m_volume.ReadSectors(1, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(buffer[0], PatternByte(1, 0));
  m_volume.SetGeometry(4096, 1);
  ASSERT_EQ(m_volume.ReadSectors(1, buffer.data(), &error, 1), 1u);
  EXPECT_EQ(buffer[0], PatternByte(8, 0));  // byte 4096 is 512-byte sector 8
}

TEST_F(MappedDriveTest, HighSectorNumberSeeksToTheHighHalf) {
  // Sector 0x100000000 of 512 bytes is byte 0x20000000000. On a file-backed
  // device the seek past the end succeeds and the read brings nothing back;
  // had the high half been dropped, sector 0 would be read instead.
  unsigned char buffer[512];
  uint32_t error = 1;
  EXPECT_EQ(m_volume.ReadSectors(0x100000000ull, buffer, &error, 1), 0u);
  EXPECT_EQ(error, 0u);

  char path[] = "\\\\.\\C:";
  path[4] = m_letter;
  HANDLE device = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  LONG high = 0x200;
  SetLastError(0);
  const DWORD low = SetFilePointer(device, 0, &high, FILE_BEGIN);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0x200);
  EXPECT_EQ(GetLastError(), 0u);

  uint64_t reached = 0;
  EXPECT_EQ(platform::SeekDevice(device, 0x20000000000ull, &reached), 0u);
  EXPECT_EQ(reached, 0x20000000000ull);
  EXPECT_EQ(platform::SeekDevice(device, 512 * 3, &reached), 0u);
  uint32_t bytesRead = 0;
  ASSERT_TRUE(platform::ReadDevice(device, buffer, sizeof(buffer), &bytesRead, &error));
  EXPECT_EQ(bytesRead, 512u);
  EXPECT_EQ(buffer[0], PatternByte(3, 0));
  CloseHandle(device);
}

TEST(WineEnvironmentTest, AnsiCodePageIs936) {
  // Names are converted to the system code page; the tests expect the
  // Simplified Chinese one that the harness sets with LANG=zh_CN.UTF-8.
  EXPECT_EQ(GetACP(), 936u) << "run under tools/wine-env.sh (LANG=zh_CN.UTF-8, locale generated)";
}

}  // namespace
}  // namespace restavo
