// Recovering files that NTFS stored compressed (the ntfs-compressed fixture:
// see make-compressed-fixture.sh), judged by the bytes that were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntfs/file_record.h"
#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "operations/recover_job.h"
#include "platform/raw_device.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'N';
constexpr const char* kFixture = "ntfs-compressed";

class NtfsCompressedTest : public ::testing::Test {
 protected:
  void SetUp() override { m_image = LoadImage(kFixture); }
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }

  bool Open(const std::vector<uint8_t>& image) {
    MountImage(kLetter, "ntfs-compressed-image", image);
    return m_volume.Open(kLetter);
  }

  uint64_t Reference(const std::string& leaf) {
    const uint64_t reference = FindRecordByName(m_volume, leaf);
    EXPECT_NE(reference, ~0ull) << leaf;
    return reference;
  }

  bool Recover(const std::string& leaf, bool streams, const std::string& out, CRecoverJob* job = nullptr) {
    const uint64_t reference = Reference(leaf);
    return m_volume.Recover(static_cast<uint32_t>(reference), static_cast<uint32_t>(reference >> 32), 0, 0,
                            out.c_str(), streams, job);
  }

  // Offset in the image of the unnamed $DATA header of the record `leaf`.
  size_t DataHeaderAt(const std::string& leaf) {
    return AttributeAt(m_image, static_cast<uint32_t>(Reference(leaf) / 1024), 0x80);
  }

  std::vector<uint8_t> m_image;
  CNtfsVolume m_volume;
};

std::string Leaf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t colon = path.find(':');
  return path.substr(slash == std::string::npos ? 0 : slash + 1,
                     colon == std::string::npos ? std::string::npos : colon - slash - 1);
}

// Compressed units, stored units, units of holes, a last unit cut at its
// allocation, a stream whose runs go on in another record, a named stream,
// and a deleted file.
TEST_F(NtfsCompressedTest, EveryFileComesOutAsWritten) {
  CRecordingPrompt prompt;
  ASSERT_TRUE(Open(m_image));
  const std::vector<ManifestEntry> manifest = LoadManifest(kFixture);
  ASSERT_GE(manifest.size(), 10u);
  for (const ManifestEntry& entry : manifest) {
    SCOPED_TRACE(entry.path);
    const size_t colon = entry.path.find(':');
    const std::string out = test::ScratchFile("ntfs-compressed-out", Leaf(entry.path));
    ASSERT_TRUE(Recover(Leaf(entry.path), colon != std::string::npos, out));
    const std::vector<uint8_t> bytes = ReadBytes(colon == std::string::npos ? out : out + entry.path.substr(colon));
    EXPECT_EQ(bytes.size(), entry.size);
    EXPECT_EQ(Md5Hex(bytes), entry.md5);
  }
  EXPECT_TRUE(prompt.m_messages.empty());
}

// The runs of extents.txt go on in an extension record: its attribute list
// has two $DATA entries, and the stream is copied once, in 160 blocks.
TEST_F(NtfsCompressedTest, AStreamInTwoExtentsIsCopiedOnce) {
  ASSERT_TRUE(Open(m_image));
  CRecordingTarget progress;
  StopFlag stop{false};
  CRecoverJob job;
  job.m_pProgress = &progress;
  job.m_pStop = &stop;
  const std::string out = test::ScratchFile("ntfs-compressed-out", "extents.txt");
  ASSERT_TRUE(Recover("extents.txt", false, out, &job));
  EXPECT_EQ(progress.Count(PBM_SETRANGE32), 1u);
  EXPECT_EQ(progress.Count(PBM_SETPOS), 160u);
  EXPECT_EQ(Md5Hex(ReadBytes(out)), FindInManifest(LoadManifest(kFixture), "packed/extents.txt")->md5);
}

// Reads that start and end inside units, at any offset, give the same bytes
// as whole 64 KiB blocks.
TEST_F(NtfsCompressedTest, ReadsOfAnySizeAgree) {
  ASSERT_TRUE(Open(m_image));
  CFileRecord record(&m_volume);
  uint64_t next = 0;
  ASSERT_EQ(m_volume.MftRecord().ReadRecordAt(Reference("mixed.bin"), &record, &next), 0u);
  const uint8_t* data = record.FindAttribute(0x80, nullptr, 0);
  ASSERT_NE(data, nullptr);
  const uint32_t size = 201608;
  std::vector<uint8_t> whole(size);
  for (uint32_t at = 0; at < size; at += 65536) {
    uint32_t got = 0;
    ASSERT_TRUE(record.ReadAttribute(data, whole.data() + at, at, std::min(65536u, size - at), &got));
    ASSERT_EQ(got, std::min(65536u, size - at));
  }
  EXPECT_EQ(Md5Hex(whole), FindInManifest(LoadManifest(kFixture), "packed/mixed.bin")->md5);
  for (uint32_t piece : {1000u, 4096u + 7u, 70000u}) {
    SCOPED_TRACE(piece);
    std::vector<uint8_t> pieces(size);
    for (uint32_t at = 0; at < size;) {
      uint32_t got = 0;
      ASSERT_TRUE(record.ReadAttribute(data, pieces.data() + at, at, std::min(piece, size - at), &got));
      ASSERT_EQ(got, std::min(piece, size - at));
      at += got;
    }
    EXPECT_EQ(pieces, whole);
  }
  // Nothing is read past the stream's size.
  uint8_t beyond[16];
  uint32_t got = 1;
  EXPECT_TRUE(record.ReadAttribute(data, beyond, size - 4, sizeof(beyond), &got));
  EXPECT_EQ(got, 4u);
}

TEST_F(NtfsCompressedTest, BytesPastTheInitializedSizeAreZeros) {
  ASSERT_TRUE(Open(m_image));
  const std::string clean = test::ScratchFile("ntfs-compressed-out", "clean.txt");
  ASSERT_TRUE(Recover("text.txt", false, clean));
  std::vector<uint8_t> expect = ReadBytes(clean);
  ASSERT_EQ(expect.size(), 200000u);
  std::fill(expect.begin() + 70000, expect.end(), 0);

  std::vector<uint8_t> image = m_image;
  Put(image, DataHeaderAt("text.txt") + 0x38, 70000, 8);
  ASSERT_TRUE(Open(image));
  const std::string out = test::ScratchFile("ntfs-compressed-out", "initialized.txt");
  ASSERT_TRUE(Recover("text.txt", false, out));
  EXPECT_EQ(ReadBytes(out), expect);
}

// A damaged unit fails the file as a read error does: a message that names
// the unit, and no output left behind.
TEST_F(NtfsCompressedTest, ADamagedUnitFailsTheFile) {
  ASSERT_TRUE(Open(m_image));
  CFileRecord record(&m_volume);
  uint64_t next = 0;
  ASSERT_EQ(m_volume.MftRecord().ReadRecordAt(Reference("text.txt"), &record, &next), 0u);
  uint64_t secondUnit = 0;
  bool sparse = false;
  ASSERT_TRUE(record.MapVcn(record.FindAttribute(0x80, nullptr, 0), 16, &secondUnit, &sparse));
  ASSERT_FALSE(sparse);
  const size_t header = DataHeaderAt("text.txt");
  const size_t clusterBytes = 4096;

  struct DamageCase {
    const char* what;
    size_t at;
    uint64_t value;
    int bytes;
    const char* message;
  };
  const std::vector<DamageCase> cases = {
      {"a chunk header whose signature is not 3", secondUnit * clusterBytes, 0x7FFF, 2,
       "compressed data damaged: unit at VCN 0x0000000000000010"},
      {"a chunk size running past the unit's data", secondUnit * clusterBytes, 0xBFFF, 2,
       "compressed data damaged: unit at VCN 0x0000000000000010"},
      {"a unit of 2^20 clusters", header + 0x22, 20, 1, "compressed data damaged: unit at VCN 0x0000000000000000"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = m_image;
    Put(image, c.at, c.value, c.bytes);
    ASSERT_TRUE(Open(image));
    CRecordingPrompt prompt;
    const std::string out = test::ScratchFile("ntfs-compressed-out", "damaged.txt");
    EXPECT_FALSE(Recover("text.txt", false, out));
    EXPECT_FALSE(FileExists(out));
    ASSERT_EQ(prompt.m_messages.size(), 1u);
    EXPECT_EQ(prompt.m_messages[0], c.message);
  }
}

}  // namespace
}  // namespace restavo
