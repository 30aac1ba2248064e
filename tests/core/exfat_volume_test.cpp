// The exFAT engine on the committed fixtures (made with mkfs.exfat and
// exfat-fuse, see tests/fixtures/exfat/make-fixtures.sh): detection, the boot
// region checks with the backup fallback, the scan against what was written
// and deleted, recovery of every file, and damaged images that must neither
// crash nor hang.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exfat_test_support.h"
#include "exfat/exfat_boot.h"
#include "exfat/exfat_entry_set.h"
#include "exfat/exfat_volume.h"
#include "operations/recover_job.h"
#include "platform/raw_device.h"
#include "volume/volume_factory.h"

namespace restavo {
namespace {

using namespace exfattest;

constexpr char kLetter = 'X';

uint32_t Load32(const std::vector<uint8_t>& image, size_t offset) {
  return static_cast<uint32_t>(ntfstest::Le(image.data() + offset, 4));
}

void Store32(std::vector<uint8_t>* image, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*image)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Byte offset of a cluster of the image.
size_t ClusterOffset(const std::vector<uint8_t>& image, uint32_t cluster) {
  const size_t sector = size_t{1} << image[108];
  const size_t clusterBytes = sector << image[109];
  return Load32(image, 88) * sector + (cluster - 2) * clusterBytes;
}

// Offset of the Stream Extension entry of the set whose name is `asciiName`.
size_t StreamEntryOf(const std::vector<uint8_t>& image, const std::string& asciiName) {
  std::vector<uint8_t> utf16;
  for (char c : asciiName.substr(0, 15)) {
    utf16.push_back(static_cast<uint8_t>(c));
    utf16.push_back(0);
  }
  for (size_t at = 0; at + 32 <= image.size(); at += 32)
    if ((image[at] | 0x80) == 0xC1 && std::memcmp(&image[at + 2], utf16.data(), utf16.size()) == 0 &&
        (image[at - 32] | 0x80) == 0xC0)
      return at - 32;
  ADD_FAILURE() << asciiName << " not found";
  return 0;
}

class ExfatVolumeTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }

  bool Open(const std::vector<uint8_t>& image) {
    ntfstest::MountImage(kLetter, "exfat-volume-image", image);
    return m_volume.Open(kLetter);
  }

  // Recovers a catalogued file as the recovery step would hand it over.
  std::vector<uint8_t> Recover(const CFileEntry& file, CRecoverJob* job = nullptr) {
    CRecoverJob own;
    if (job == nullptr) job = &own;
    job->m_fileDeleted = file.m_deleted;
    const std::string out = test::ScratchFile("exfat-recover-out", "recovered.bin");
    const bool ok = m_volume.Recover(static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32),
                                     static_cast<uint32_t>(file.m_size), static_cast<uint32_t>(file.m_size >> 32),
                                     out.c_str(), false, job);
    EXPECT_TRUE(ok) << file.m_name;
    return ntfstest::ReadBytes(out);
  }

  CExfatVolume m_volume;
};

TEST_F(ExfatVolumeTest, DetectionAndGeometry) {
  struct Case {
    const char* fixture;
    uint32_t sector;
    uint32_t cluster;
  } cases[] = {{"exfat-4k", 512, 4096}, {"exfat-32k", 4096, 32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<uint8_t> image = LoadImage(c.fixture);
    ASSERT_GT(image.size(), 512u);
    EXPECT_EQ(DetectFileSystem(image.data()), kFsExfat);
    EXPECT_STREQ(DescribeBootSector(image.data()), "exFAT");
    ASSERT_TRUE(Open(image));
    EXPECT_EQ(m_volume.FsTypeCode(), kFsExfat);
    EXPECT_EQ(m_volume.BytesPerSector(), c.sector);
    EXPECT_EQ(m_volume.BytesPerCluster(), c.cluster);
    EXPECT_FALSE(m_volume.UsedBackupBootRegion());
    EXPECT_TRUE(m_volume.Bitmap().Known());
  }
}

TEST_F(ExfatVolumeTest, DamagedMainBootRegionFallsBackToTheBackup) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>*, size_t)> damage;
    bool opens;
    bool backup;
  } cases[] = {
      {"an extended boot sector changed (checksum fails)", [](std::vector<uint8_t>* i, size_t s) { (*i)[s + 7] ^= 1; },
       true, true},
      {"the signature gone", [](std::vector<uint8_t>* i, size_t) { (*i)[3] = 'X'; }, true, true},
      {"the sector shift nonsense", [](std::vector<uint8_t>* i, size_t) { (*i)[108] = 30; }, true, true},
      {"volume flags changed (outside the checksum)", [](std::vector<uint8_t>* i, size_t) { (*i)[106] ^= 2; }, true,
       false},
      {"both regions damaged",
       [](std::vector<uint8_t>* i, size_t s) {
         (*i)[s + 7] ^= 1;
         (*i)[13 * s + 7] ^= 1;
       },
       false, false},
  };
  for (const char* fixture : {"exfat-4k", "exfat-32k"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fixture) + ": " + c.what);
      std::vector<uint8_t> image = LoadImage(fixture);
      const size_t sector = size_t{1} << image[108];
      c.damage(&image, sector);
      EXPECT_EQ(Open(image), c.opens);
      if (!c.opens) continue;
      EXPECT_EQ(m_volume.UsedBackupBootRegion(), c.backup);
      EXPECT_EQ(m_volume.BytesPerSector(), sector);
      exfattest::CScannedCatalogue catalogue;
      catalogue.Scan(&m_volume);
      EXPECT_NE(catalogue.Find("small.txt"), nullptr);
    }
  }
}

// Every file written, live or deleted (deleted folders included), is
// catalogued with its size and state and recovered with its bytes.
TEST_F(ExfatVolumeTest, ScanAndRecoverMatchWhatWasWritten) {
  for (const char* fixture : {"exfat-4k", "exfat-32k"}) {
    SCOPED_TRACE(fixture);
    ASSERT_TRUE(Open(LoadImage(fixture)));
    exfattest::CScannedCatalogue catalogue;
    catalogue.Scan(&m_volume);
    const std::vector<std::string> deleted = LoadDeleted(fixture);
    const auto manifest = LoadManifest(fixture);
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(catalogue.Files().size(), manifest.size());
    for (const auto& entry : manifest) {
      SCOPED_TRACE(entry.path);
      const ScannedFile* file = catalogue.Find(entry.path);
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(file->entry->m_size, entry.size);
      EXPECT_EQ(file->entry->m_deleted, std::find(deleted.begin(), deleted.end(), entry.path) != deleted.end());
      EXPECT_EQ(ntfstest::Md5Hex(Recover(*file->entry)), entry.md5);
    }
  }
}

// Bytes past the valid data length read as zeros; a set whose checksum no
// longer holds is still listed, its names being complete.
TEST_F(ExfatVolumeTest, BytesPastTheValidLengthAreZeros) {
  std::vector<uint8_t> image = LoadImage("exfat-4k");
  const size_t stream = StreamEntryOf(image, "contiguous.bin");
  Store32(&image, stream + 8, 10000);  // valid data length 10000 of 20000
  ASSERT_TRUE(Open(image));
  exfattest::CScannedCatalogue catalogue;
  catalogue.Scan(&m_volume);
  const ScannedFile* file = catalogue.Find("contiguous.bin");
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> bytes = Recover(*file->entry);
  ASSERT_EQ(bytes.size(), 20000u);
  EXPECT_NE(bytes[9999], 0);  // pattern bytes up to the valid length (a zero here is 1 in 256)
  EXPECT_EQ(std::count(bytes.begin() + 10000, bytes.end(), 0), 10000);
}

// A deleted file whose first cluster a live file took is reported as
// overwritten, not written.
TEST_F(ExfatVolumeTest, DeletedFileWithItsFirstClusterInUseIsOverwritten) {
  std::vector<uint8_t> image = LoadImage("exfat-4k");
  const size_t stream = StreamEntryOf(image, "deleted.bin");
  const uint32_t first = Load32(image, stream + 20);
  ASSERT_TRUE(Open(image));
  ASSERT_FALSE(m_volume.Bitmap().InUse(first));
  // Find the bitmap through the root's 0x81 entry and mark the cluster used.
  const size_t root = ClusterOffset(image, Load32(image, 96));
  size_t bitmap = 0;
  for (size_t at = root; at < root + 4096; at += 32)
    if (image[at] == 0x81) bitmap = ClusterOffset(image, Load32(image, at + 20));
  ASSERT_NE(bitmap, 0u);
  image[bitmap + (first - 2) / 8] |= static_cast<uint8_t>(1u << ((first - 2) % 8));
  ASSERT_TRUE(Open(image));
  exfattest::CScannedCatalogue catalogue;
  catalogue.Scan(&m_volume);
  const ScannedFile* file = catalogue.Find("deleted.bin");
  ASSERT_NE(file, nullptr);
  CRecoverJob job;
  job.m_fileDeleted = true;
  const std::string out = test::ScratchFile("exfat-recover-out", "overwritten.bin");
  EXPECT_FALSE(m_volume.Recover(static_cast<uint32_t>(file->entry->m_reference),
                                static_cast<uint32_t>(file->entry->m_reference >> 32),
                                static_cast<uint32_t>(file->entry->m_size), 0, out.c_str(), false, &job));
  EXPECT_TRUE(job.m_firstClusterReused);
}

// Hostile entry sets and tables: the scan and every recovery end, without
// reading outside a buffer (the sanitizer build checks that).
TEST_F(ExfatVolumeTest, CorruptSetsAndChainsEndCleanly) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> damage;
  } cases[] = {
      {"secondary count 255", [](std::vector<uint8_t>* i) { (*i)[StreamEntryOf(*i, "small.txt") - 32 + 1] = 255; }},
      {"name length 255", [](std::vector<uint8_t>* i) { (*i)[StreamEntryOf(*i, "small.txt") + 3] = 255; }},
      {"first cluster past the heap",
       [](std::vector<uint8_t>* i) { Store32(i, StreamEntryOf(*i, "contiguous.bin") + 20, 0xFFFFFFF0u); }},
      {"data length of 2^63",
       [](std::vector<uint8_t>* i) { (*i)[StreamEntryOf(*i, "delfrag.bin") + 31] = 0x80; }},
      {"a folder's first cluster past the heap",
       [](std::vector<uint8_t>* i) { Store32(i, StreamEntryOf(*i, "live") + 20, 0x7FFFFFFFu); }},
      {"a folder pointing at the root",
       [](std::vector<uint8_t>* i) {
         const size_t stream = StreamEntryOf(*i, "gone");
         Store32(i, stream + 20, Load32(*i, 96));
         (*i)[stream + 1] = 1;  // chained
       }},
      {"the root's chain looping on itself",
       [](std::vector<uint8_t>* i) {
         const uint32_t root = Load32(*i, 96);
         Store32(i, Load32(*i, 80) * (size_t{1} << (*i)[108]) + 4 * root, root);
       }},
      {"every FAT entry linking to cluster 2",
       [](std::vector<uint8_t>* i) {
         const size_t fat = Load32(*i, 80) * (size_t{1} << (*i)[108]);
         for (uint32_t c = 2; c < Load32(*i, 92) + 2; ++c) Store32(i, fat + 4 * c, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = LoadImage("exfat-4k");
    c.damage(&image);
    ASSERT_TRUE(Open(image));
    exfattest::CScannedCatalogue catalogue;
    catalogue.Scan(&m_volume);
    EXPECT_NE(catalogue.Find("empty.txt"), nullptr);
    for (const ScannedFile& file : catalogue.Files()) {
      CRecoverJob job;
      job.m_fileDeleted = file.entry->m_deleted;
      const std::string out = test::ScratchFile("exfat-recover-out", "any.bin");
      const uint64_t size = std::min<uint64_t>(file.entry->m_size, 1u << 20);
      m_volume.Recover(static_cast<uint32_t>(file.entry->m_reference),
                       static_cast<uint32_t>(file.entry->m_reference >> 32), static_cast<uint32_t>(size), 0,
                       out.c_str(), false, &job);
    }
  }
}

}  // namespace
}  // namespace restavo

namespace restavo {
namespace {

// A folder of many files removed with rm -r: the driver shrank it as its
// files went, so the walk reaches only the sets left in its first cluster.
// The deep scan finds the others in free clusters, sets cut by a cluster's
// end included (the folder's last cluster too), and they recover with their
// bytes.
TEST_F(ExfatVolumeTest, DeepScanFindsTheSetsAShrunkFolderLeftInFreeClusters) {
  const std::vector<uint8_t> image = LoadImage("exfat-512");
  const auto manifest = LoadManifest("exfat-512");
  const std::vector<std::string> deleted = LoadDeleted("exfat-512");
  ASSERT_EQ(deleted.size(), 40u);
  auto leafOf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };

  size_t walked = 0;
  {
    ASSERT_TRUE(Open(image));
    exfattest::CScannedCatalogue catalogue;
    catalogue.Scan(&m_volume);
    for (const ScannedFile& file : catalogue.Files()) walked += file.entry->m_deleted ? 1 : 0;
  }
  ASSERT_TRUE(Open(image));
  m_volume.SetDeepScan(true);
  exfattest::CScannedCatalogue catalogue;
  catalogue.Scan(&m_volume);
  size_t found = 0;
  for (const std::string& path : deleted) {
    const ScannedFile* file = nullptr;
    for (const ScannedFile& candidate : catalogue.Files())
      if (leafOf(candidate.path) == leafOf(path)) file = &candidate;
    if (file == nullptr) continue;
    ++found;
    SCOPED_TRACE(file->path);
    EXPECT_TRUE(file->entry->m_deleted);
    EXPECT_EQ(ntfstest::Md5Hex(Recover(*file->entry)), ntfstest::FindInManifest(manifest, path)->md5);
  }
  EXPECT_LT(walked, 10u);
  EXPECT_EQ(found, deleted.size());
  // The set that starts in the folder's own cluster and goes on in one it
  // gave up stays in the folder.
  EXPECT_NE(catalogue.Find("many/file number 4 of the folder.bin"), nullptr);
  EXPECT_NE(catalogue.Find("stays.txt"), nullptr);
}

// A set cut off at a cluster's end goes on in a free cluster far beyond, no
// longer linked by the table, past free clusters of file data whose first
// byte happens to be a secondary entry's type (one cluster in 64 of random
// data): the deep scan still joins the two halves and recovers the file.
TEST_F(ExfatVolumeTest, DeepScanJoinsACutSetPastClustersOfLookalikeData) {
  std::vector<uint8_t> image = LoadImage("exfat-512");
  const auto manifest = LoadManifest("exfat-512");
  const size_t clusterBytes = (size_t{1} << image[108]) << image[109];
  const size_t heap = ClusterOffset(image, 2);
  const uint32_t clusters = Load32(image, 92);
  // A set of the removed folder whose Stream Extension begins a cluster, and
  // the cluster whose last entry is its File entry (the set checksum holds).
  auto fileEntryOf = [&](size_t stream) -> uint32_t {
    for (uint32_t cluster = 2; cluster < clusters + 2; ++cluster) {
      const size_t file = ClusterOffset(image, cluster) + clusterBytes - 32;
      if ((image[file] | 0x80) != 0x85 || image[file + 1] < 2) continue;
      std::vector<uint8_t> set(image.begin() + static_cast<std::ptrdiff_t>(file),
                               image.begin() + static_cast<std::ptrdiff_t>(file + 32));
      set.insert(set.end(), image.begin() + static_cast<std::ptrdiff_t>(stream),
                 image.begin() + static_cast<std::ptrdiff_t>(stream + 32 * image[file + 1]));
      if (ExfatSetChecksum(set.data(), 1 + image[file + 1]) == (image[file + 2] | image[file + 3] << 8)) return cluster;
    }
    return 0;
  };
  std::string name;
  size_t stream = 0;
  uint32_t first = 0;
  for (int n = 1; n <= 40 && first == 0; ++n) {
    name = "file number " + std::to_string(n) + " of the folder.bin";
    stream = StreamEntryOf(image, name);
    if (stream > heap && (stream - heap) % clusterBytes == 0) first = fileEntryOf(stream);
  }
  ASSERT_NE(first, 0u) << "no set of the fixture is cut by a cluster's end";
  // The second half moves to the heap's end, behind 20 clusters of lookalike
  // data; the table no longer links the halves.
  const uint32_t moved = clusters + 1 - 2;
  for (uint32_t decoy = moved - 20; decoy < moved; ++decoy) {
    const size_t at = ClusterOffset(image, decoy);
    ASSERT_EQ(image[at], 0) << "cluster " << decoy << " is not free space";
    image[at] = 0xC1;
    image[at + 1] = 0x5A;
  }
  std::memcpy(&image[ClusterOffset(image, moved)], &image[stream], clusterBytes);
  std::memset(&image[stream], 0, clusterBytes);
  Store32(&image, Load32(image, 80) * (size_t{1} << image[108]) + 4 * first, 0);

  ASSERT_TRUE(Open(image));
  m_volume.SetDeepScan(true);
  exfattest::CScannedCatalogue catalogue;
  catalogue.Scan(&m_volume);
  const ScannedFile* found = nullptr;
  for (const ScannedFile& file : catalogue.Files())
    if (file.path.size() >= name.size() && file.path.compare(file.path.size() - name.size(), name.size(), name) == 0)
      found = &file;
  ASSERT_NE(found, nullptr) << name;
  EXPECT_EQ(ntfstest::Md5Hex(Recover(*found->entry)), ntfstest::FindInManifest(manifest, "many/" + name)->md5);
}

}  // namespace
}  // namespace restavo
