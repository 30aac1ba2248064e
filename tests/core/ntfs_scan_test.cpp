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

constexpr char kLetter = 'S';

class NtfsScanTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCatalogueCodePage("UTF-8"); }
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }
  bool OpenImage(const std::vector<uint8_t>& image) {
    MountImage(kLetter, "ntfs-scan-image", image);
    return m_volume.Open(kLetter);
  }
  CNtfsVolume m_volume;
};

// The whole catalogue of the main fixture: the root's placeholder (made by
// record 0) relabelled "." by record 5; "later" made as a placeholder by its
// child's lower record, then named and moved under the root; the deleted
// folder "gone" whose record a file took, so its deleted branch stays below
// the placeholder for good; a deleted folder at depth marking its ancestors;
// one entry for two hard links; the long name, not the DOS one; Chinese names.
TEST_F(NtfsScanTest, MainFixtureCatalogue) {
  ASSERT_TRUE(OpenImage(LoadImage("ntfs-small")));
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, 0u);
  EXPECT_EQ(catalogue.Listing(),
            "./ [4] #5\n"
            "./$MFT 135168 #0\n"
            "./$MFTMirr 4096 #1\n"
            "./$LogFile 524288 #2\n"
            "./$Volume 0 #3\n"
            "./$AttrDef 2560 #4\n"
            "./$Bitmap 768 #6\n"
            "./$Boot 8192 #7\n"
            "./$BadClus 0 #8\n"
            "./$Secure 262396 #9\n"
            "./$UpCase 131072 #10\n"
            "./resident.txt 300 #64\n"
            "./nonresident.bin 20000 #65\n"
            "./empty.txt 0 #66\n"
            "./fragmented.bin 12288 #67\n"
            "./interleaved.bin 12288 #68\n"
            "./sparse.bin 43000 #69\n"
            "./streamed.txt 1000 #70\n"
            "./many.txt 500 #71\n"
            "./reuser.txt 123 #114\n"
            "./deleted.bin 4000 deleted #124\n"
            "./linked-a.txt 1500 #125\n"
            "./A long file name.txt 200 #126\n"
            "./中文文件.txt 800 #127\n"
            "./$Extend/ [1] #11\n"
            "./$Extend/$Quota 0 #24\n"
            "./$Extend/$ObjId 0 #25\n"
            "./$Extend/$Reparse 0 #26\n"
            "./keep/ [4] #119\n"
            "./keep/sub/ [4] #120\n"
            "./keep/sub/kept.txt 700 #122\n"
            "./keep/sub/dropped/ [3] #121\n"
            "./keep/sub/dropped/lost.bin 1700 deleted #123\n"
            "./later/ [1] #131\n"
            "./later/child.bin 2500 #130\n"
            "./新建文件夹/ [1] #128\n"
            "./新建文件夹/内容.txt 600 #129\n"
            "$$folder_114/ [3] #114\n"
            "$$folder_114/shallow.txt 100 deleted #118\n"
            "$$folder_114/inner/ [3] #115\n"
            "$$folder_114/inner/deepest/ [3] #116\n"
            "$$folder_114/inner/deepest/deep.bin 5000 deleted #117\n");
  // A moved placeholder keeps the identity it was made with.
  CFolderEntry* later = catalogue.folders.Find(131);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->m_reference, 0xFFFFFFFFu);
  EXPECT_FALSE(later->m_deleted);
  CFolderEntry* keep = catalogue.folders.Find(119);
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->m_reference, 119u * 1024);
  EXPECT_NE(keep->m_creationTime.dwHighDateTime, 0u);
}

// Clusters of 2048 and 4096 bytes, records of 1024 and 4096 bytes.
TEST_F(NtfsScanTest, OtherGeometriesCatalogue) {
  ASSERT_TRUE(OpenImage(LoadImage("ntfs-2k")));
  ScannedCatalogue twoK;
  twoK.Scan(m_volume);
  EXPECT_EQ(twoK.result, 0u);
  const std::string listing = twoK.Listing();
  EXPECT_NE(listing.find("./file3.bin 2100 deleted #66\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("./file8.bin 5600 deleted #71\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("./file12.bin 8400 #75\n"), std::string::npos) << listing;

  ASSERT_TRUE(OpenImage(LoadImage("ntfs-4k")));
  ScannedCatalogue fourK;
  fourK.Scan(m_volume);
  EXPECT_EQ(fourK.result, 0u);
  const std::string big = fourK.Listing();
  EXPECT_NE(big.find("./data.bin 50000 #"), std::string::npos) << big;
  EXPECT_NE(big.find("./sub/inside.bin 9000 #"), std::string::npos) << big;
  EXPECT_NE(big.find("./small.txt 200 #"), std::string::npos) << big;
}

TEST_F(NtfsScanTest, ProgressAndFolderGrewMessages) {
  const std::vector<uint8_t> image = LoadImage("ntfs-small");
  ASSERT_TRUE(OpenImage(image));
  ScannedCatalogue first;
  first.Scan(m_volume);
  const TreeItem rootItem = first.tree.GetChild(kTreeRoot);
  ASSERT_NE(rootItem, 0u);

  // The same walk again with the root's item shown: handles come out the same.
  ScannedCatalogue shown;
  shown.Scan(m_volume, nullptr, rootItem);
  ASSERT_EQ(shown.tree.GetChild(kTreeRoot), rootItem);
  size_t grewForFiles = 0, grewForFolders = 0;
  for (const SentMessage& m : shown.frame.m_sent) {
    if (m.message != UM_FOLDER_GREW) continue;
    EXPECT_EQ(m.wParam, rootItem);
    (m.lParam == 0 ? grewForFiles : grewForFolders) += 1;
  }
  EXPECT_EQ(grewForFiles, 23u);   // the root's files
  EXPECT_GE(grewForFolders, 4u);  // $Extend, keep, later (moved in), 新建文件夹

  // Progress: the MFT size first, a position every 11 slots, 0 at the end.
  const std::vector<SentMessage>& progress = shown.progress.m_sent;
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front().message, static_cast<UINT>(PBM_SETRANGE32));
  EXPECT_EQ(progress.front().lParam, 135168);
  EXPECT_EQ(progress.back().message, static_cast<UINT>(PBM_SETPOS));
  EXPECT_EQ(progress.back().wParam, 0u);
  EXPECT_EQ(progress[1].wParam, 10u * 1024);
  EXPECT_EQ(progress[2].wParam, 21u * 1024);
  EXPECT_EQ(progress.size(), 2 + (135168 / 1024) / 11);
  // The first top-level item was selected and, once it had children, expanded.
  EXPECT_EQ(shown.tree.GetSelection(), rootItem);
  EXPECT_TRUE(shown.tree.IsExpanded(rootItem));
}

// Stops the walk at the first progress message.
class CStoppingTarget : public CMessageTarget {
 public:
  explicit CStoppingTarget(StopFlag* stop) : m_stop(stop) {}
  LRESULT Send(UINT message, WPARAM, LPARAM) override {
    if (message == PBM_SETPOS) m_stop->store(true);
    return 0;
  }
  StopFlag* m_stop;
};

TEST_F(NtfsScanTest, StopFlagEndsTheWalkWithAPartialCatalogue) {
  ASSERT_TRUE(OpenImage(LoadImage("ntfs-small")));
  StopFlag stop{true};
  ScannedCatalogue none;
  none.Scan(m_volume, &stop);
  EXPECT_EQ(none.result, 0u);
  EXPECT_TRUE(none.folders.IsEmpty());
  EXPECT_TRUE(none.progress.m_sent.empty());

  stop = false;
  CStoppingTarget stopper(&stop);
  CInMemoryTree tree;
  CFolderMap folders;
  CCriticalSection lock;
  CurrentItem current{0};
  EXPECT_EQ(m_volume.Scan(&stop, nullptr, &folders, &tree, &current, &lock, &stopper), 0u);
  CFolderEntry* root = folders.Find(5);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->m_files.size(), 10u);  // records 0..10 but 5 were walked
  folders.Clear();
}

TEST_F(NtfsScanTest, RefusesAVolumeThatIsNotOpen) {
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, kErrWrongFsType);
}

// Offset in the image of the non-resident attribute list's data of record
// `number` (its first run).
size_t ListDataAt(const std::vector<uint8_t>& image, uint32_t number) {
  const size_t list = AttributeAt(image, number, 0x20);
  EXPECT_NE(image[list + 8], 0);
  const size_t runs = list + Le(&image[list + 0x20], 2);
  const int lengthBytes = image[runs] & 0x0F;
  const int offsetBytes = image[runs] >> 4;
  const uint64_t lcn = Le(&image[runs + 1 + lengthBytes], offsetBytes);
  return static_cast<size_t>(lcn * Le(&image[11], 2) * image[13]);
}

// Damaged records and attributes: the walk stays inside each record, the
// damaged record loses what it must, and everything else is catalogued.
TEST_F(NtfsScanTest, DamagedRecordsTable) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint32_t result;
    const char* present;  // a line still in the listing
    const char* absent;   // a line gone from it (or null)
    const char* boxEnd = nullptr;  // how the error box's text ends (or null)
  };
  const uint32_t kRes = 64, kNon = 65, kMany = 71;
  const std::vector<Case> cases = {
      {"update sequence count far beyond the record",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kRes) + 6, 0xFFFF, 2); }, 0, "./nonresident.bin 20000", nullptr},
      {"update sequence array at the record's end",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kRes) + 4, 1020, 2); }, 0, "./nonresident.bin 20000", nullptr},
      {"bytes in use beyond bytes allocated",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kRes) + 0x18, 0xFFFFFFF0, 4); }, 0, "./resident.txt 300", nullptr},
      {"first attribute offset beyond the record",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kRes) + 0x14, 0xFFF0, 2); }, 0, "./nonresident.bin", "./resident.txt"},
      {"attribute length reaching past the record",
       [&](std::vector<uint8_t>& im) { Put(im, AttributeAt(im, kRes, 0x10) + 4, 0xFFF8, 4); }, 0, "./nonresident.bin", "./resident.txt"},
      {"attribute length of 3",
       [&](std::vector<uint8_t>& im) { Put(im, AttributeAt(im, kRes, 0x10) + 4, 3, 4); }, 0, "./nonresident.bin", "./resident.txt"},
      {"file name value reaching past its attribute",
       [&](std::vector<uint8_t>& im) { Put(im, AttributeAt(im, kRes, 0x30) + 0x10, 0x7FFFFFF0, 4); }, 0, "./nonresident.bin", "./resident.txt"},
      {"file name length beyond its value",
       [&](std::vector<uint8_t>& im) { im[AttributeAt(im, kRes, 0x30) + 0x18 + 0x40] = 0xFF; }, 0, "./nonresident.bin", "./resident.txt"},
      {"only name in the DOS namespace: not catalogued",
       [&](std::vector<uint8_t>& im) { im[AttributeAt(im, kRes, 0x30) + 0x18 + 0x41] = 2; }, 0, "./nonresident.bin",
       "./resident.txt"},
      {"only name with flag 0x40: not catalogued",
       [&](std::vector<uint8_t>& im) { im[AttributeAt(im, kRes, 0x30) + 0x18 + 0x38] |= 0x40; }, 0, "./nonresident.bin",
       "./resident.txt"},
      {"a directory flag makes the record a folder",
       [&](std::vector<uint8_t>& im) { im[AttributeAt(im, kRes, 0x30) + 0x18 + 0x3B] |= 0x10; }, 0, "./resident.txt/ [1] #64",
       "./resident.txt 300"},
      {"data attribute name beyond the attribute: size from the file name",
       [&](std::vector<uint8_t>& im) {
         const size_t a = AttributeAt(im, kNon, 0x80);
         im[a + 9] = 0x7F;
         Put(im, a + 0x0A, 0x40, 2);
       }, 0, "./nonresident.bin 0 #65", nullptr},
      {"run list offset past the attribute",
       [&](std::vector<uint8_t>& im) { Put(im, AttributeAt(im, kNon, 0x80) + 0x20, 0x7FFF, 2); }, 0, "./nonresident.bin 0", nullptr},
      {"attribute list entry longer than the list",
       [&](std::vector<uint8_t>& im) { Put(im, ListDataAt(im, kMany) + 4, 0xFFF0, 2); }, 0, "./streamed.txt 1000",
       "./many.txt"},
      {"attribute list entry shorter than its own header",
       [&](std::vector<uint8_t>& im) { Put(im, ListDataAt(im, kMany) + 4, 8, 2); }, 0, "./streamed.txt 1000",
       "./many.txt"},
      {"attribute list entry name beyond the entry",
       [&](std::vector<uint8_t>& im) { im[ListDataAt(im, kMany) + 6] = 0xF0; }, 0, "./streamed.txt 1000",
       "./many.txt"},
      {"attribute list naming records past the end of the MFT",
       [&](std::vector<uint8_t>& im) {
         const size_t list = ListDataAt(im, kMany);
         for (size_t e = list; Le(&im[e + 4], 2) != 0 && e < list + 512; e += Le(&im[e + 4], 2))
           Put(im, e + 0x10, 0xFFFFFFFFFFFFull, 6);
       }, 0, "./streamed.txt 1000", "./many.txt"},
      {"attribute list naming itself as its extension",
       [&](std::vector<uint8_t>& im) {
         const size_t list = ListDataAt(im, kMany);
         for (size_t e = list; Le(&im[e + 4], 2) != 0 && e < list + 512; e += Le(&im[e + 4], 2))
           if (Le(&im[e], 4) == 0x30) Put(im, e + 0x10, kMany, 6);
       }, 0, "./streamed.txt 1000", "./many.txt"},
      {"bytes allocated below 42 ends the walk there; the box shows the size the slot claims",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kNon) + 0x1C, 41, 4); }, kErrNtfsSlotAllocated,
       "./resident.txt 300", "./nonresident.bin", "AllocSize: 400 29"},
      // A size that no record has is one damaged field: the slot is stepped
      // over by the MFT's record size and the records after it keep their numbers.
      {"1 MiB allocated: the slot is stepped over",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kNon) + 0x1C, 0x00100000, 4); }, 0, "./empty.txt 0 #66",
       "./nonresident.bin"},
      {"bytes allocated far beyond any record: the slot is stepped over",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, kNon) + 0x1C, 0x7FFFFFFF, 4); }, 0,
       "./中文文件.txt 800 #127", "./nonresident.bin"},
      // The $MFT's size reaching past its runs: the first slot without a
      // cluster fails, is shown, and ends the walk after every real record.
      {"MFT size beyond its runs",
       [&](std::vector<uint8_t>& im) {
         const size_t data = AttributeAt(im, 0, 0x80);
         Put(im, data + 0x30, Le(&im[data + 0x28], 8) + 0x40000, 8);
       },
       kErrNtfsMftRead, "./中文文件.txt 800 #127", nullptr},
      {"42 bytes allocated: the record has no attributes and the walk goes on out of step",
       [&](std::vector<uint8_t>& im) { Put(im, RecordAt(im, 127) + 0x1C, 42, 4); }, 0, "./A long file name.txt 200",
       "中文"},
  };
  const std::vector<uint8_t> clean = LoadImage("ntfs-small");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = clean;
    c.damage(image);
    CRecordingPrompt prompt;
    ASSERT_TRUE(OpenImage(image));
    ScannedCatalogue catalogue;
    catalogue.Scan(m_volume);
    EXPECT_EQ(catalogue.result, c.result);
    EXPECT_EQ(prompt.m_messages.size(), c.result == 0 ? 0u : 1u);
    const std::string listing = catalogue.Listing();
    EXPECT_NE(listing.find(c.present), std::string::npos) << listing;
    if (c.absent != nullptr) {
      EXPECT_EQ(listing.find(c.absent), std::string::npos) << listing;
    }
    if (c.boxEnd != nullptr && prompt.m_messages.size() == 1) {
      const std::string& box = prompt.m_messages[0];
      const std::string end = c.boxEnd;
      EXPECT_TRUE(box.size() >= end.size() && box.compare(box.size() - end.size(), end.size(), end) == 0) << box;
    }
  }
}

// Replaces record `self` by one that holds only a resident attribute list
// with a $FILE_NAME entry for each record of `named`.
void WriteListOnlyRecord(std::vector<uint8_t>& image, uint32_t self, const std::vector<uint32_t>& named) {
  const size_t at = RecordAt(image, self);
  std::fill(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at) + 1024, 0);
  const uint32_t listLength = 0x18 + 0x20 * static_cast<uint32_t>(named.size());
  std::memcpy(&image[at], "FILE", 4);
  Put(image, at + 0x04, 0x30, 2);   // update sequence array
  Put(image, at + 0x06, 1, 2);      // nothing to repair
  Put(image, at + 0x14, 0x38, 2);   // first attribute
  Put(image, at + 0x16, 1, 2);      // in use
  Put(image, at + 0x18, 0x38 + listLength + 8, 4);
  Put(image, at + 0x1C, 1024, 4);
  Put(image, at + 0x2C, self, 4);
  const size_t list = at + 0x38;    // resident $ATTRIBUTE_LIST
  Put(image, list, 0x20, 4);
  Put(image, list + 4, listLength, 4);
  Put(image, list + 0x10, listLength - 0x18, 4);
  Put(image, list + 0x14, 0x18, 2);
  for (size_t i = 0; i < named.size(); ++i) {
    const size_t entry = list + 0x18 + 0x20 * i;
    Put(image, entry, 0x30, 4);
    Put(image, entry + 4, 0x20, 2);
    Put(image, entry + 0x10, named[i], 6);
  }
  Put(image, list + listLength, 0xFFFFFFFF, 4);
}

// Two records whose attribute lists name each other as extension: each read
// would load the other again without end.
TEST_F(NtfsScanTest, AttributeListsNamingEachOtherEndTheirLoading) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  const uint32_t first = 115, second = 116;  // records of the deleted folder branch
  WriteListOnlyRecord(image, first, {second});
  WriteListOnlyRecord(image, second, {first});
  ASSERT_TRUE(OpenImage(image));
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, 0u);
  const std::string listing = catalogue.Listing();
  EXPECT_NE(listing.find("./later/child.bin 2500"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("#115\n"), std::string::npos);
}

// Records loaded for `record`: itself and, through the attribute lists, every
// extension record below it.
size_t LoadedRecords(const CFileRecord& record, const std::vector<uint32_t>& numbers) {
  size_t count = 1;
  for (uint32_t number : numbers)
    if (const CFileRecord* extension = record.FindExtension(number * 1024ull))
      count += LoadedRecords(*extension, numbers);
  return count;
}

// Extension records whose own lists name every other record: only the base
// record's list is followed, so a base record costs one read per record it
// names instead of a read per path through the lists.
TEST_F(NtfsScanTest, OnlyTheBaseRecordsListIsFollowed) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  const std::vector<uint32_t> records = {115, 116, 117, 118};  // the deleted folder branch
  for (uint32_t self : records) WriteListOnlyRecord(image, self, records);
  ASSERT_TRUE(OpenImage(image));

  CFileRecord base(&m_volume);
  uint64_t next = 0;
  ASSERT_EQ(m_volume.MftRecord().ReadRecordAt(115 * 1024, &base, &next), 0u);
  EXPECT_EQ(base.ExtensionCount(), 3u);
  EXPECT_EQ(LoadedRecords(base, records), 4u);
  for (uint32_t number : {116u, 117u, 118u}) {
    const CFileRecord* extension = base.FindExtension(number * 1024ull);
    ASSERT_NE(extension, nullptr) << number;
    EXPECT_FALSE(extension->HasAttributeList()) << number;
  }

  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, 0u);
  EXPECT_NE(catalogue.Listing().find("./中文文件.txt 800 #127"), std::string::npos);
}

TEST_F(NtfsScanTest, UnreadableRecordShowsTheMftBoxAndEndsTheWalk) {
  std::vector<uint8_t> image = LoadImage("ntfs-small");
  const size_t cut = RecordAt(image, 100);
  image.resize(cut + 512);  // record 100 only half there
  CRecordingPrompt prompt;
  ASSERT_TRUE(OpenImage(image));
  ScannedCatalogue catalogue;
  catalogue.Scan(m_volume);
  EXPECT_EQ(catalogue.result, kErrNtfsMftRead);
  // A short read carries no device error: only the walk's box is shown.
  ASSERT_EQ(prompt.m_messages.size(), 1u);
  char expected[256];
  std::snprintf(expected, sizeof(expected),
                "MFT read error: 85670b04 \nMFT: 0x%016llx  MFT size: 0x0000000000021000 \n"
                "Start: 0x0000000000019000  AllocSize: 400 400",
                static_cast<unsigned long long>(Le(&image[48], 8)));
  EXPECT_EQ(prompt.m_messages[0], expected);
  EXPECT_NE(catalogue.Listing().find("./streamed.txt 1000"), std::string::npos);
}

}  // namespace
}  // namespace restavo
