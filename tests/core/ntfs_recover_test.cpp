#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ntfs/file_record.h"
#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "operations/recover_job.h"
#include "core/output_test_files.h"
#include "platform/output_fs.h"
#include "platform/raw_device.h"
#include "platform/text_codec.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'N';

class NtfsRecoverTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }

  bool OpenFixture(const std::string& name) {
    m_image = LoadImage(name);
    MountImage(kLetter, "ntfs-recover-image", m_image);
    return m_volume.Open(kLetter);
  }

  // Recovers the record named `leaf` to a fresh scratch file.
  // (Scratch folders are not emptied under Wine: each case names its output.)
  bool RecoverNamed(const std::string& leaf, bool streams, std::string* out, CRecoverJob* job = nullptr,
                    const std::string& outName = "recovered.bin") {
    const uint64_t reference = FindRecordByName(m_volume, leaf);
    EXPECT_NE(reference, ~0ull) << leaf;
    *out = test::ScratchFile("ntfs-recover-out", outName);
    return m_volume.Recover(static_cast<uint32_t>(reference), static_cast<uint32_t>(reference >> 32), 0, 0,
                            out->c_str(), streams, job);
  }

  std::vector<uint8_t> m_image;
  CNtfsVolume m_volume;
};

std::string Leaf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every file of each fixture, existing or deleted, with its streams: resident,
// non-resident, fragmented, sparse with a hole opening inside a unit, named
// streams resident in extension records, hard links, Chinese names, deleted
// files below deleted folders.
TEST_F(NtfsRecoverTest, EveryManifestFileComesOutWithItsBytes) {
  for (const char* fixture : {"ntfs-small", "ntfs-2k", "ntfs-4k"}) {
    SCOPED_TRACE(fixture);
    CRecordingPrompt prompt;
    ASSERT_TRUE(OpenFixture(fixture));
    const std::vector<ManifestEntry> manifest = LoadManifest(fixture);
    ASSERT_FALSE(manifest.empty());
    for (const ManifestEntry& entry : manifest) {
      SCOPED_TRACE(entry.path);
      const size_t colon = entry.path.find(':');
      const std::string file = entry.path.substr(0, colon);
      std::string out;
      ASSERT_TRUE(RecoverNamed(Leaf(file), colon != std::string::npos, &out));
      const std::string produced = colon == std::string::npos ? out : out + entry.path.substr(colon);
      const std::vector<uint8_t> bytes = ReadBytes(produced);
      EXPECT_EQ(bytes.size(), entry.size);
      EXPECT_EQ(Md5Hex(bytes), entry.md5);
    }
    EXPECT_TRUE(prompt.m_messages.empty());
  }
}

TEST_F(NtfsRecoverTest, StreamsAreWrittenOnlyWhenAsked) {
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  std::string out;
  ASSERT_TRUE(RecoverNamed("streamed.txt", false, &out, nullptr, "streams-off.txt"));
  EXPECT_EQ(ReadBytes(out).size(), 1000u);
  EXPECT_FALSE(FileExists(out + ":extra"));
  ASSERT_TRUE(RecoverNamed("many.txt", true, &out));
  EXPECT_EQ(ReadBytes(out).size(), 500u);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(ReadBytes(out + ":s" + std::to_string(i)).size(), 40u) << i;
  EXPECT_EQ(ReadBytes(out + ":big").size(), 9000u);
}

// $Secure has named streams and no unnamed data: the file itself still takes
// the catalogued times, not only its streams (separate files natively and
// under Wine, where a stream's times are not the file's).
TEST_F(NtfsRecoverTest, AFileWithNamedStreamsOnlyTakesItsTimes) {
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  const int64_t modified = 1577934245;  // 2020-01-02 03:04:05 UTC
  const FILETIME time = test::FileTimeFromUnix(modified);
  CRecoverJob job;
  job.m_pOutputCreation = &time;
  job.m_pOutputModification = &time;
  std::string out;
  ASSERT_TRUE(RecoverNamed("$Secure", true, &out, &job, "secure-times.bin"));
  EXPECT_TRUE(job.m_outputTimesSet);
  EXPECT_EQ(test::ModificationSeconds(out), modified);
  if (platform::kStreamsAreSeparateFiles) {
    EXPECT_EQ(test::ModificationSeconds(out + ":$SDS"), modified);
  }
}

// $Boot's data starts at cluster 0: its run carries an offset field of 0,
// which is a real position, not a hole.
TEST_F(NtfsRecoverTest, RunAtClusterZeroIsReadFromDisk) {
  for (const char* fixture : {"ntfs-small", "ntfs-2k"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(OpenFixture(fixture));
    const uint64_t reference = 7ull * m_volume.MftRecord().AllocatedSize();
    const std::string out = test::ScratchFile("ntfs-recover-out", "boot.bin");
    ASSERT_TRUE(m_volume.Recover(static_cast<uint32_t>(reference), 0, 0, 0, out.c_str(), false, nullptr));
    const std::vector<uint8_t> bytes = ReadBytes(out);
    ASSERT_GE(bytes.size(), 8192u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), m_image.begin()));
  }
}

TEST_F(NtfsRecoverTest, ProgressIsAnnouncedAndAdvancedPerBlock) {
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  CRecordingTarget progress;
  StopFlag stop{false};
  CRecoverJob job;
  job.m_pProgress = &progress;
  job.m_pStop = &stop;
  std::string out;
  ASSERT_TRUE(RecoverNamed("sparse.bin", false, &out, &job));
  ASSERT_EQ(progress.m_sent.size(), 2u);
  EXPECT_EQ(progress.m_sent[0].message, static_cast<UINT>(PBM_SETRANGE32));
  EXPECT_EQ(progress.m_sent[0].lParam, 43000);
  EXPECT_EQ(progress.m_sent[1].message, static_cast<UINT>(PBM_SETPOS));

  progress.m_sent.clear();
  ASSERT_TRUE(RecoverNamed("empty.txt", false, &out, &job));
  EXPECT_EQ(progress.Count(PBM_SETPOS), 0u);
  EXPECT_EQ(progress.Count(PBM_SETRANGE32), 1u);
  EXPECT_TRUE(FileExists(out));
}

// Stops the copy once `blocks` block positions have come.
class CStopAfterBlocks : public CMessageTarget {
 public:
  CStopAfterBlocks(StopFlag* stop, size_t blocks) : m_stop(stop), m_blocks(blocks) {}
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_sent.push_back(SentMessage{message, wParam, lParam});
    if (message == PBM_SETPOS && --m_blocks == 0) m_stop->store(true);
    return 0;
  }
  StopFlag* m_stop;
  size_t m_blocks;
  std::vector<SentMessage> m_sent;
};

// A stream above 0x0FFFFFFF bytes is announced and advanced shifted right by 8.
// (A sparse run of 2^19 + 1 clusters stands for 256 MiB and one byte.)
TEST_F(NtfsRecoverTest, LargeStreamProgressIsScaled) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  const uint64_t reference = FindRecordByName(m_volume, "sparse.bin");
  const size_t record = static_cast<size_t>(Le(&image[48], 8) * 512 + reference);
  size_t attribute = record + static_cast<size_t>(Le(&image[record + 0x14], 2));
  while (Le(&image[attribute], 4) != 0x80) attribute += static_cast<size_t>(Le(&image[attribute + 4], 4));
  const size_t runs = attribute + static_cast<size_t>(Le(&image[attribute + 0x20], 2));
  const uint8_t sparseRun[] = {0x04, 0x01, 0x00, 0x08, 0x00, 0x00};
  std::copy(std::begin(sparseRun), std::end(sparseRun), image.begin() + static_cast<long>(runs));
  for (int i = 0; i < 8; ++i) {
    image[attribute + 0x18 + i] = static_cast<uint8_t>(0x80000ull >> (8 * i));       // last VCN
    image[attribute + 0x30 + i] = static_cast<uint8_t>(268435457ull >> (8 * i));    // real size
  }
  MountImage('N', "ntfs-recover-image", image);
  ASSERT_TRUE(m_volume.Open('N'));
  StopFlag stop{false};
  CStopAfterBlocks progress(&stop, 3);
  CRecoverJob job;
  job.m_pStop = &stop;
  job.m_pProgress = &progress;
  std::string out;
  ASSERT_TRUE(RecoverNamed("sparse.bin", false, &out, &job, "large.bin"));
  ASSERT_EQ(progress.m_sent.size(), 4u);
  EXPECT_EQ(progress.m_sent[0].message, static_cast<UINT>(PBM_SETRANGE32));
  EXPECT_EQ(progress.m_sent[0].lParam, 1048576);
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(progress.m_sent[i].wParam, 256u * i) << i;
  const std::vector<uint8_t> bytes = ReadBytes(out);
  EXPECT_EQ(bytes.size(), 3u * 65536);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(NtfsRecoverTest, StopBeforeTheFirstBlockLeavesAnEmptyFile) {
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  StopFlag stop{true};
  CRecoverJob job;
  job.m_pStop = &stop;
  std::string out;
  ASSERT_TRUE(RecoverNamed("nonresident.bin", false, &out, &job));
  EXPECT_TRUE(FileExists(out));
  EXPECT_EQ(ReadBytes(out).size(), 0u);
}

// Stream names that would lead out of the output folder, or that no real
// stream has, are written beside the file with "_" for what a name cannot hold.
TEST_F(NtfsRecoverTest, HostileStreamNamesStayBesideTheFile) {
  struct Case {
    const char* what;
    std::vector<uint16_t> name;  // five units, the length of "extra"
    std::string stream;          // the name written
  };
  const std::vector<Case> cases = {
      {"a parent folder", {'.', '.', '/', 'a', 'b'}, ".._ab"},
      {"backslash and colon", {'a', '\\', 'b', ':', 'c'}, "a_b_c"},
      {"control characters", {'x', 0x01, 'y', '\t', 'z'}, "x_y_z"},
  };
  const std::vector<uint8_t> clean = LoadImage("ntfs-small");
  const std::vector<uint8_t> extra = Utf16Le("extra");
  const auto found = std::search(clean.begin(), clean.end(), extra.begin(), extra.end());
  ASSERT_NE(found, clean.end());
  const size_t nameAt = static_cast<size_t>(found - clean.begin());
  const std::vector<ManifestEntry> manifest = LoadManifest("ntfs-small");
  const ManifestEntry* expected = FindInManifest(manifest, "streamed.txt:extra");
  ASSERT_NE(expected, nullptr);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = clean;
    for (size_t i = 0; i < c.name.size(); ++i) Put(image, nameAt + 2 * i, c.name[i], 2);
    MountImage(kLetter, "ntfs-recover-image", image);
    ASSERT_TRUE(m_volume.Open(kLetter));
    std::string out;
    ASSERT_TRUE(RecoverNamed("streamed.txt", true, &out, nullptr, "hostile-" + std::to_string(++number) + ".txt"));
    EXPECT_EQ(ReadBytes(out).size(), 1000u);
    const std::vector<uint8_t> bytes = ReadBytes(out + ":" + c.stream);
    EXPECT_EQ(bytes.size(), expected->size);
    EXPECT_EQ(Md5Hex(bytes), expected->md5);
  }
}

// In a double-byte code page the second byte of a character stays, even when
// it is the byte of a backslash; a lead byte at the very end is no character.
TEST(NtfsStreamName, SecondBytesOfDoubleByteCharactersStay) {
  struct Case {
    const char* codePage;
    std::string name;
    std::string safe;
  };
  const std::vector<Case> cases = {
      {"CP936", "\x81\x5C\\x\x81\x7Cy", "\x81\x5C_x\x81\x7Cy"},  // 乗\x亅y
      {"CP936", "a:\x81", "a_\x81"},
      {"CP936", "\x81/\x81:", "\x81_\x81_"},  // no character ends in "/" or ":"
      {"UTF-8", "\xE4\xB9\x97\\/", "\xE4\xB9\x97__"},
      {"UTF-8", "a?b*c<d>e\"f|g", "a_b_c_d_e_f_g"},  // names no stream can be created under
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.safe);
    platform::SetCatalogueCodePage(c.codePage);
    // On Windows the system's code page decides: the 936 cases need it.
    if (platform::IsCatalogueLeadByte(0x81) == (std::string(c.codePage) == "CP936")) {
      std::string name = c.name;
      ntfs::MakeStreamNameSafe(&name[0], static_cast<int>(name.size()));
      EXPECT_EQ(name, c.safe);
    }
    platform::SetCatalogueCodePage("UTF-8");
  }
}

// A resident value never reaches past its attribute, not even one without a
// value offset, whose bytes read as zeros: such a $DATA is no stream at all.
TEST_F(NtfsRecoverTest, ResidentValueLargerThanItsAttributeIsNoStream) {
  struct Case {
    const char* what;
    bool noValueOffset;  // else the stored offset stays
    uint32_t valueLength;
    std::vector<uint8_t> content;
  };
  const std::vector<Case> cases = {
      {"no value offset, 1 MiB claimed", true, 0x00100000, {}},
      {"a stored value offset, 1 MiB claimed", false, 0x00100000, {}},
      {"no value offset, 8 bytes within the attribute: zeros", true, 8, std::vector<uint8_t>(8, 0)},
  };
  const std::vector<uint8_t> clean = LoadImage("ntfs-small");
  const size_t data = AttributeAt(clean, 64, 0x80);  // resident.txt, 300 bytes resident
  ASSERT_EQ(clean[data + 8], 0);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = clean;
    if (c.noValueOffset) Put(image, data + 0x14, 0, 2);
    Put(image, data + 0x10, c.valueLength, 4);
    MountImage(kLetter, "ntfs-recover-image", image);
    ASSERT_TRUE(m_volume.Open(kLetter));
    std::string out;
    ASSERT_TRUE(RecoverNamed("resident.txt", false, &out, nullptr, "oversized-" + std::to_string(++number) + ".txt"));
    EXPECT_EQ(ReadBytes(out), c.content);
  }
}

TEST_F(NtfsRecoverTest, RefusesSlotsWithoutRecordsAndUnwritableOutputs) {
  ASSERT_TRUE(OpenFixture("ntfs-small"));
  const std::string out = test::ScratchFile("ntfs-recover-out", "none.bin");
  // Half way into record 0 there is no record header.
  EXPECT_FALSE(m_volume.Recover(512, 0, 0, 0, out.c_str(), true, nullptr));
  EXPECT_FALSE(FileExists(out));
  std::string missingFolder = test::ScratchDir("ntfs-recover-out") + "/no/such/folder.bin";
  const uint64_t reference = FindRecordByName(m_volume, "resident.txt");
  EXPECT_FALSE(m_volume.Recover(static_cast<uint32_t>(reference), 0, 0, 0, missingFolder.c_str(), true, nullptr));
}

}  // namespace
}  // namespace restavo
