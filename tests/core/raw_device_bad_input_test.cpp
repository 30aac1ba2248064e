// Sources that are not a usable image: each must end in a failed Open with
// the device-not-open code on the next read, or in an honest short count,
// never in a crash or a read outside the caller's buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/raw_device.h"
#include "platform/result_codes.h"
#include "support/test_paths.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace {

constexpr char kLetter = 'W';
constexpr unsigned char kUntouched = 0xA5;

class CGeometryVolume : public CDiskVolume {
 public:
  void SetGeometry(uint32_t bytesPerSector, uint32_t sectorsPerCluster) {
    SetBytesPerSector(bytesPerSector);
    m_sectorsPerCluster = sectorsPerCluster;
    SetBytesPerCluster(bytesPerSector * sectorsPerCluster);
  }
};

// A file of `size` bytes, byte i being i mod 251 (no sector repeats another).
std::string WriteFile(const std::string& dir, const std::string& name, size_t size) {
  const std::string path = test::ScratchFile(dir, name);
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return path;
  for (size_t i = 0; i < size; ++i) std::fputc(static_cast<int>(i % 251), file);
  std::fclose(file);
  return path;
}

class RawDeviceBadInputTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }

  // Reads `count` sectors from `first` into a buffer with one guard sector
  // behind it; checks the guard stays untouched.
  uint32_t Read(CGeometryVolume& volume, uint64_t first, uint32_t count, uint32_t* error,
                std::vector<unsigned char>* data = nullptr) {
    const size_t bytes = static_cast<size_t>(count) * volume.BytesPerSector();
    std::vector<unsigned char> buffer(bytes + volume.BytesPerSector(), kUntouched);
    *error = 0xDEADBEEF;
    const uint32_t got = volume.ReadSectors(first, buffer.data(), error, count);
    for (size_t i = bytes; i < buffer.size(); ++i) {
      if (buffer[i] != kUntouched) {
        ADD_FAILURE() << "byte " << i << " written past the " << bytes << "-byte request";
        break;
      }
    }
    if (data != nullptr) data->assign(buffer.begin(), buffer.begin() + static_cast<long>(bytes));
    return got;
  }
};

TEST_F(RawDeviceBadInputTest, UnusableSourcesFailToOpenAndReadsSayNotOpen) {
  const std::string dir = test::ScratchDir("bad_input_dir");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", test::HostPath("/nonexistent/restavo/missing.img")},
      {"missing file in an existing folder", dir + (dir.find('\\') != std::string::npos ? "\\" : "/") + "none.img"},
      {"directory instead of an image", dir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::RegisterDriveImage(kLetter, c.path);
    CGeometryVolume volume;
    EXPECT_FALSE(volume.Open(kLetter));
    uint32_t error = 0;
    EXPECT_EQ(Read(volume, 0, 1, &error), 0u);
    EXPECT_EQ(error, kErrDeviceNotOpen);
    EXPECT_FALSE(volume.ReadCluster(0, nullptr, &error));
    EXPECT_EQ(error, kErrDeviceNotOpen);
  }
}

TEST_F(RawDeviceBadInputTest, FailedReopenDropsTheEarlierDevice) {
  // Open may be called again; a failed second Open must not leave the first
  // image readable under the new letter's name.
  platform::RegisterDriveImage(kLetter, WriteFile("bad_input_reopen", "good.img", 2048));
  CGeometryVolume volume;
  ASSERT_TRUE(volume.Open(kLetter));
  platform::RegisterDriveImage(kLetter, test::HostPath("/nonexistent/restavo/gone.img"));
  EXPECT_FALSE(volume.Open(kLetter));
  uint32_t error = 0;
  EXPECT_EQ(Read(volume, 0, 1, &error), 0u);
  EXPECT_EQ(error, kErrDeviceNotOpen);
}

TEST_F(RawDeviceBadInputTest, EmptyImageOpensAndReadsNothing) {
  platform::RegisterDriveImage(kLetter, WriteFile("bad_input_empty", "empty.img", 0));
  CGeometryVolume volume;
  ASSERT_TRUE(volume.Open(kLetter));
  volume.SetGeometry(512, 8);
  uint32_t error = 0;
  EXPECT_EQ(Read(volume, 0, 1, &error), 0u);
  EXPECT_EQ(error, 0u);  // no failure, just no sectors: callers compare counts
  std::vector<unsigned char> cluster(512 * 8);
  EXPECT_FALSE(volume.ReadCluster(0, cluster.data(), &error));
}

TEST_F(RawDeviceBadInputTest, ShortImagesGiveWholeSectorsOnly) {
  // 700 bytes: one whole 512-byte sector and a 188-byte tail.
  platform::RegisterDriveImage(kLetter, WriteFile("bad_input_short", "short.img", 700));
  CGeometryVolume volume;
  ASSERT_TRUE(volume.Open(kLetter));
  volume.SetGeometry(512, 1);
  struct Case {
    uint64_t first;
    uint32_t count;
    uint32_t expected;
  } cases[] = {
      {0, 1, 1},     // the whole sector
      {0, 2, 1},     // the tail is no sector
      {0, 64, 1},    // far more than there is
      {1, 1, 0},     // only the tail
      {2, 1, 0},     // past the end
      {1000, 8, 0},  // far past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sectors " << c.first << "+" << c.count);
    uint32_t error = 0;
    std::vector<unsigned char> data;
    EXPECT_EQ(Read(volume, c.first, c.count, &error, &data), c.expected);
    EXPECT_EQ(error, 0u);
    if (c.expected > 0) {
      EXPECT_EQ(data[511], 511 % 251);
    }
  }
  // A 4096-byte sector size: the image holds not even one sector.
  volume.SetGeometry(4096, 1);
  uint32_t error = 0;
  EXPECT_EQ(Read(volume, 0, 1, &error), 0u);
  EXPECT_EQ(error, 0u);
}

TEST_F(RawDeviceBadInputTest, SectorNumbersBeyondAnyByteOffsetAreRefused) {
  // A sector number from a hostile run list or boot sector can be so large
  // that its byte offset does not fit in 64 bits. Shifted naively it wraps
  // around to a small offset and the read returns some other sector's data.
  platform::RegisterDriveImage(kLetter, WriteFile("bad_input_huge", "four.img", 2048));
  CGeometryVolume volume;
  ASSERT_TRUE(volume.Open(kLetter));
  volume.SetGeometry(512, 1);
  const uint64_t cases[] = {
      (1ull << 55) + 1,      // * 512 wraps to byte 512: sector 1
      (1ull << 55),          // wraps to byte 0
      0xFFFFFFFFFFFFFFFFull,  // wraps to byte -512
      (1ull << 54),          // 2^63: no wrap, but no file reaches it
  };
  for (uint64_t sector : cases) {
    SCOPED_TRACE(testing::Message() << "sector 0x" << std::hex << sector);
    uint32_t error = 0;
    EXPECT_EQ(Read(volume, sector, 1, &error), 0u);
    EXPECT_NE(error, 0u);
  }
  // The volume stays usable for honest numbers.
  uint32_t error = 0;
  std::vector<unsigned char> data;
  ASSERT_EQ(Read(volume, 1, 1, &error, &data), 1u);
  EXPECT_EQ(data[0], 512 % 251);
}

}  // namespace
}  // namespace restavo
