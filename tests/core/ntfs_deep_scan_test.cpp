#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "platform/raw_device.h"
#include "platform/result_codes.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'K';

// Record numbers of the deep fixture (tests/fixtures/ntfs/make-deep-fixture.sh).
constexpr uint32_t kNewdir = 64;   // took the record of the deleted folder reused/
constexpr uint32_t kKept = 69;     // deleted folder, never reused
constexpr uint32_t kK1 = 70;       // kept/k1.bin
constexpr uint32_t kStays = 76;    // a file in use
constexpr uint32_t kHigh = 77;     // a folder in use after every other record

class NtfsDeepScanTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCatalogueCodePage("UTF-8"); }
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }
  bool OpenImage(const std::vector<uint8_t>& image, bool deep) {
    MountImage(kLetter, "ntfs-deep-image", image);
    m_volume.SetDeepScan(deep);
    return m_volume.Open(kLetter);
  }
  std::string ListingOf(const std::vector<uint8_t>& image, bool deep) {
    EXPECT_TRUE(OpenImage(image, deep));
    ScannedCatalogue catalogue;
    catalogue.Scan(m_volume);
    EXPECT_EQ(catalogue.result, 0u);
    return catalogue.Listing();
  }
  CNtfsVolume m_volume;
};

// The lines both scans share: the volume's own files, a deleted folder that
// was never reused (its files stay in it, its sequence raised by the delete),
// and a deleted child whose folder's record comes after its own.
const char kSharedLines[] =
    "./ [4] #5\n"
    "./$MFT 79872 #0\n"
    "./$MFTMirr 4096 #1\n"
    "./$LogFile 262144 #2\n"
    "./$Volume 0 #3\n"
    "./$AttrDef 2560 #4\n"
    "./$Bitmap 512 #6\n"
    "./$Boot 8192 #7\n"
    "./$BadClus 0 #8\n"
    "./$Secure 262396 #9\n"
    "./$UpCase 131072 #10\n"
    "./stays.txt 700 #76\n"
    "./$Extend/ [1] #11\n"
    "./$Extend/$Quota 0 #24\n"
    "./$Extend/$ObjId 0 #25\n"
    "./$Extend/$Reparse 0 #26\n"
    "./high/ [1] #77\n"
    "./kept/ [3] #69\n"
    "./kept/k1.bin 1500 deleted #70\n"
    "./kept/k2.txt 200 deleted #71\n"
    "./later/ [3] #73\n"
    "./later/early.bin 2500 deleted #72\n";

// The default scan trusts the parent number alone: the deleted files of
// reused/ show up inside newdir/, which took its record. The deep scan puts
// them, and the deleted subfolder with them, under a placeholder for record
// 64 and leaves newdir/ as it is; the two records whose $FILE_NAME is gone
// come out under "$$records". Deep folders take ids after the last record.
TEST_F(NtfsDeepScanTest, DeepFixtureCatalogue) {
  const std::vector<uint8_t> image = LoadImage("ntfs-deep");
  EXPECT_EQ(ListingOf(image, false), std::string(kSharedLines) +
                                         "./newdir/ [4] #64\n"
                                         "./newdir/r1.bin 2000 deleted #65\n"
                                         "./newdir/r2.txt 300 deleted #66\n"
                                         "./newdir/sub/ [3] #67\n"
                                         "./newdir/sub/s1.bin 1800 deleted #68\n");
  EXPECT_EQ(ListingOf(image, true), std::string(kSharedLines) +
                                        "./newdir/ [1] #64\n"
                                        "$$folder_64/ [3] #78\n"
                                        "$$folder_64/r1.bin 2000 deleted #65\n"
                                        "$$folder_64/r2.txt 300 deleted #66\n"
                                        "$$folder_64/sub/ [3] #67\n"
                                        "$$folder_64/sub/s1.bin 1800 deleted #68\n"
                                        "$$records/ [3] #79\n"
                                        "$$records/$$record_74 3000 deleted #74\n"
                                        "$$records/$$record_75 400 #75\n");
}

// Where nothing is lost the deep scan adds nothing: the format's reserved
// records (in use, an empty $DATA, no name) are not listed, and a deleted
// branch whose top record a file took stays in the placeholder the default
// rules give it.
TEST_F(NtfsDeepScanTest, VolumesWithNothingLostListTheSame) {
  for (const char* fixture : {"ntfs-small", "ntfs-2k", "ntfs-4k"}) {
    SCOPED_TRACE(fixture);
    const std::vector<uint8_t> image = LoadImage(fixture);
    EXPECT_EQ(ListingOf(image, true), ListingOf(image, false));
  }
}

// The $FILE_NAME value of record `number`.
size_t FileNameValueAt(const std::vector<uint8_t>& image, uint32_t number) {
  const size_t attribute = AttributeAt(image, number, 0x30);
  return attribute + static_cast<size_t>(Le(&image[attribute + 0x14], 2));
}

void SetParent(std::vector<uint8_t>& image, uint32_t child, uint32_t parent, uint16_t sequence) {
  Put(image, FileNameValueAt(image, child), (static_cast<uint64_t>(sequence) << 48) | parent, 8);
}

void SetSequence(std::vector<uint8_t>& image, uint32_t number, uint16_t sequence) {
  Put(image, RecordAt(image, number) + 0x10, sequence, 2);
}

// Where a deleted kept/k1.bin (record 70) goes when its parent reference and
// the parent's record say this and that. kept/ (69) and newdir/ (64) hold
// sequence 2, high/ (77) sequence 1; the MFT has 78 slots.
TEST_F(NtfsDeepScanTest, ParentSequenceCases) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    std::vector<const char*> present;
    const char* absent;
  };
  const std::vector<Case> cases = {
      {"a deleted parent that kept its sequence when freed",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, kKept, 2); }, {"./kept/k1.bin 1500 deleted #70\n"},
       "$$folder_69"},
      {"a volume that keeps no sequences",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, kKept, 0); }, {"./kept/k1.bin 1500 deleted #70\n"},
       "$$folder_69"},
      {"a deleted parent freed again after a reuse",
       [](std::vector<uint8_t>& im) { SetSequence(im, kKept, 3); },
       {"./kept/ [3] #69\n", "$$folder_69/ [3] #79\n", "$$folder_69/k1.bin 1500 deleted #70\n",
        "$$folder_69/k2.txt 200 deleted #71\n"},
       "./kept/k"},
      {"a parent in use after the child, the same sequence",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, kHigh, 1); }, {"./high/k1.bin 1500 deleted #70\n"},
       "$$folder_77"},
      {"a parent in use after the child, taken again",
       [](std::vector<uint8_t>& im) {
         SetSequence(im, kHigh, 3);
         SetParent(im, kK1, kHigh, 2);
       },
       {"./high/ [1] #77\n", "$$folder_77/k1.bin 1500 deleted #70\n"}, "./high/k1.bin"},
      {"a parent in use before the child, taken again: with the other orphans of its record",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, kNewdir, 1); },
       {"$$folder_64/r2.txt 300 deleted #66\n$$folder_64/k1.bin 1500 deleted #70\n"}, "./newdir/k1.bin"},
      {"a parent record that is a file: the placeholder of the default rules",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, kStays, 9); },
       {"$$folder_76/ [3] #76\n$$folder_76/k1.bin 1500 deleted #70\n"}, nullptr},
      {"a parent number past the MFT: deep folders take the ids after it",
       [](std::vector<uint8_t>& im) { SetParent(im, kK1, 78, 1); },
       {"$$folder_78/ [3] #78\n$$folder_78/k1.bin 1500 deleted #70\n", "$$folder_64/ [3] #79\n",
        "$$records/ [3] #80\n"},
       nullptr},
      {"a file in use follows its parent number whatever the sequence",
       [](std::vector<uint8_t>& im) { SetParent(im, kStays, kNewdir, 1); }, {"./newdir/stays.txt 700 #76\n"},
       nullptr},
  };
  const std::vector<uint8_t> clean = LoadImage("ntfs-deep");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = clean;
    c.edit(image);
    const std::string listing = ListingOf(image, true);
    for (const char* line : c.present) EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    if (c.absent != nullptr) {
      EXPECT_EQ(listing.find(c.absent), std::string::npos) << listing;
    }
  }
}

// The records the deep scan adds come back out with the bytes that were
// written: their reference is their record's place in the MFT, as for any file.
TEST_F(NtfsDeepScanTest, AddedFilesRecoverWithTheirBytes) {
  const std::vector<uint8_t> image = LoadImage("ntfs-deep");
  const std::vector<ManifestEntry> manifest = LoadManifest("ntfs-deep");
  ASSERT_TRUE(OpenImage(image, true));
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  struct Expected {
    const char* writtenAs;
    uint32_t id;
  };
  for (const Expected& e : {Expected{"noname-del.bin", 74}, Expected{"noname-live.txt", 75},
                            Expected{"reused/r1.bin", 65}, Expected{"reused/r2.txt", 66},
                            Expected{"reused/sub/s1.bin", 68}}) {
    SCOPED_TRACE(e.writtenAs);
    const ManifestEntry* written = FindInManifest(manifest, e.writtenAs);
    ASSERT_NE(written, nullptr);
    const CFileEntry* file = nullptr;
    for (const auto& entry : catalogue.folders.Entries())
      for (const CFileEntry& candidate : entry.second->m_files)
        if (candidate.m_id == e.id) file = &candidate;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_size, written->size);
    const std::string out = test::ScratchFile("ntfs-deep-out", std::to_string(e.id) + ".bin");
    ASSERT_TRUE(m_volume.Recover(static_cast<uint32_t>(file->m_reference),
                                 static_cast<uint32_t>(file->m_reference >> 32), 0, 0, out.c_str(), false,
                                 nullptr));
    EXPECT_EQ(Md5Hex(ReadBytes(out)), written->md5);
  }
}

// A walk that ends early still places what it held back: early.bin waits for
// its folder's record 73, which is cut off, so it goes where the default rules
// put it, the placeholder for that number.
TEST_F(NtfsDeepScanTest, HeldRecordsArePlacedWhenTheWalkFails) {
  std::vector<uint8_t> image = LoadImage("ntfs-deep");
  image.resize(RecordAt(image, 73) + 512);
  CRecordingPrompt prompt;
  ASSERT_TRUE(OpenImage(image, true));
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, kErrNtfsMftRead);
  EXPECT_EQ(prompt.m_messages.size(), 1u);
  const std::string listing = catalogue.Listing();
  EXPECT_NE(listing.find("$$folder_73/ [3] #73\n$$folder_73/early.bin 2500 deleted #72\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("$$folder_64/r1.bin 2000 deleted #65\n"), std::string::npos) << listing;
}

}  // namespace
}  // namespace restavo
