#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/fat_test_support.h"
#include "fat/fat_entry_sector_check.h"
#include "operations/recover_job.h"

namespace restavo {
namespace {

using namespace fattest;

using Entries = std::vector<std::vector<uint8_t>>;

Entries Concat(std::initializer_list<Entries> parts) {
  Entries out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Entries Dots(uint32_t self, uint32_t parent) {
  return {ShortEntry(".          ", 0x10, self, 0), ShortEntry("..         ", 0x10, parent, 0)};
}

// A FAT12 volume with 1 KiB clusters (two sectors each), so that a cluster
// can hold file data in one sector and directory entries in the other.
class CDeepVolume {
 public:
  CDeepVolume() : builder(12, 800, 2, 2, 32) {}

  void Root(const Entries& entries) { Put(builder.RootEntryOffset(0), entries); }
  void Sector(uint32_t cluster, uint32_t sector, const Entries& entries) {
    Put(builder.ClusterOffset(cluster) + sector * 512, entries);
  }
  // Bytes no directory entry check accepts (attribute bytes above 0x3F).
  void FileData(uint32_t cluster, uint32_t sector, uint8_t seed) {
    for (uint32_t i = 0; i < 512; ++i)
      builder.Image()[builder.ClusterOffset(cluster) + sector * 512 + i] = static_cast<uint8_t>(0x80 | (seed + i));
  }

  CImageBuilder builder;

 private:
  void Put(size_t at, const Entries& entries) {
    for (const auto& entry : entries) {
      builder.PutEntry(at, entry);
      at += 32;
    }
  }
};

std::vector<uint8_t> Deleted(std::vector<uint8_t> entry) {
  entry[0] = 0xE5;
  return entry;
}

// Records what a scan tells the main frame and the progress bar; stops the
// scan at the first position the free-space pass reports, when asked to.
class CMessageLog : public CMessageTarget {
 public:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({message, wParam, lParam});
    if (stopAtFirstPosition != nullptr && message == PBM_SETPOS && wParam != 0) stopAtFirstPosition->store(true);
    return 0;
  }
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> messages;
  StopFlag* stopAtFirstPosition = nullptr;
};

class FatDeepScanTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('D', ""); }

  std::unique_ptr<Catalogue> Scan(CDeepVolume& v, bool deep, CFatVolume* volume, const std::string& name) {
    MountImage('D', v.builder.Image(), name);
    EXPECT_TRUE(volume->Open('D'));
    volume->SetDeepScan(deep);
    return ScanVolume(volume);
  }
};

// The volume the catalogue tests share:
// - KEEP (cluster 3) is a live folder; OLD (cluster 60) a deleted folder the
//   walk reads, so the free-space pass must not find it again;
// - clusters 20, 25, 30, 35 start deleted folders no entry leads to: 20's
//   ".." is the root, 30's is KEEP, 25's is 35, and 35's names cluster 99,
//   which is no folder;
// - cluster 40 holds loose entries, among them the entry naming 30;
// - clusters 70 (its second sector only: the first holds file data) and 71
//   hold loose entries whose long name crosses from one to the other; 80
//   holds loose entries apart from them.
CDeepVolume SharedVolume() {
  CDeepVolume v;
  v.Root({ShortEntry("KEEP       ", 0x10, 3, 0), ShortEntry("ROOT    TXT", 0x20, 4, 10),
          ShortEntry("\xE5" "LD        ", 0x10, 60, 0)});
  v.builder.SetFat(3, 0xFFF);
  v.builder.SetFat(4, 0xFFF);
  v.builder.SetFat(99, 0xFFF);
  v.Sector(3, 0, Concat({Dots(3, 0), {ShortEntry("LIVE    TXT", 0x20, 5, 20)}}));
  v.builder.SetFat(5, 0xFFF);
  v.Sector(60, 0, Concat({Dots(60, 0), {Deleted(ShortEntry("OLDFILE TXT", 0x20, 61, 30))}}));

  v.Sector(20, 0, Concat({Dots(20, 0), {Deleted(ShortEntry("A       TXT", 0x20, 21, 40))}}));
  v.Sector(30, 0, Concat({Dots(30, 3), {Deleted(ShortEntry("B       TXT", 0x20, 31, 50))}}));
  v.Sector(25, 0, Concat({Dots(25, 35), {Deleted(ShortEntry("C       TXT", 0x20, 26, 60))}}));
  v.Sector(35, 0, Concat({Dots(35, 99), {Deleted(ShortEntry("D       TXT", 0x20, 36, 70))}}));

  v.Sector(40, 0, Concat({LongEntries(u"Named folder", "NAMEDF~1   ", true),
                          {Deleted(ShortEntry("NAMEDF~1   ", 0x10, 30, 0)),
                           Deleted(ShortEntry("LOOSE   TXT", 0x20, 50, 100))}}));

  v.FileData(70, 0, 7);
  Entries run;
  for (int i = 0; i < 14; ++i) {
    char name[12];
    std::snprintf(name, sizeof(name), "F%02d     BIN", i);
    run.push_back(Deleted(ShortEntry(name, 0x20, 100 + i, 1000)));
  }
  // Entries 14 and 15 of the sector and the first of cluster 71: one long name.
  for (const auto& piece : LongEntries(u"A name across clusters.bin", "ANAMEA~1BIN", true)) run.push_back(piece);
  v.Sector(70, 1, run);
  v.Sector(71, 0, {Deleted(ShortEntry("ANAMEA~1BIN", 0x20, 120, 2000))});
  v.Sector(80, 0, {Deleted(ShortEntry("APART   TXT", 0x20, 130, 10))});
  return v;
}

TEST_F(FatDeepScanTest, FindsFoldersAndLooseEntriesInFreeClusters) {
  CDeepVolume v = SharedVolume();
  CFatVolume volume;
  auto catalogue = Scan(v, true, &volume, "shared");
  EXPECT_EQ(catalogue->result, 0u);
  std::vector<std::string> lines = catalogue->Lines();
  // Identifiers follow the walk, then the found folders by cluster (35, the
  // parent, before 25), then the loose entries. Tree children sort by text.
  const std::vector<std::string> expected = {
      "d 1 0 .",
      "f 3 0 10 ./ROOT.TXT",
      "d 7 1 ./$$folder_20",
      "f 8 1 40 ./$$folder_20/?.TXT",
      "d 4 1 ./?LD",
      "f 6 1 30 ./?LD/?LDFILE.TXT",
      "d 2 0 ./KEEP",
      "f 5 0 20 ./KEEP/LIVE.TXT",
      "d 14 1 ./KEEP/Named folder",
      "f 15 1 50 ./KEEP/Named folder/?.TXT",
      "d 9 1 $$folder_99",
      "d 10 1 $$folder_99/$$folder_35",
      "f 11 1 70 $$folder_99/$$folder_35/?.TXT",
      "d 12 1 $$folder_99/$$folder_35/$$folder_25",
      "f 13 1 60 $$folder_99/$$folder_35/$$folder_25/?.TXT",
      "d 16 1 $$entries_40",
      "f 17 1 100 $$entries_40/?OOSE.TXT",
      "d 18 1 $$entries_70",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // The run of clusters 70 and 71: fourteen short names and the long name
  // whose pieces lie in both; then the separate run of cluster 80.
  const std::vector<std::string> rest(lines.begin() + expected.size(), lines.end());
  ASSERT_EQ(rest.size(), 17u);
  EXPECT_EQ(rest[0], "f 19 1 1000 $$entries_70/?00.BIN");
  EXPECT_EQ(rest[14], "f 33 1 2000 $$entries_70/A name across clusters.bin");
  EXPECT_EQ(rest[15], "d 34 1 $$entries_80");
  EXPECT_EQ(rest[16], "f 35 1 10 $$entries_80/?PART.TXT");

  // Placeholders and found folders take the deleted-folder image.
  const TreeItem placeholder = catalogue->tree.GetNextSibling(catalogue->tree.GetChild(kTreeRoot));
  int image = -1;
  catalogue->tree.GetItem(placeholder, nullptr, 0, &image, nullptr, nullptr);
  EXPECT_EQ(image, 3);
}

// The deep scan does everything the default scan does, with the same
// identifiers; the default scan does not look at free clusters at all.
TEST_F(FatDeepScanTest, DefaultScanIsUnchangedAndContainedInTheDeepOne) {
  CDeepVolume v = SharedVolume();
  CFatVolume plainVolume, deepVolume;
  const std::vector<std::string> plain = Scan(v, false, &plainVolume, "plain")->Lines();
  const std::vector<std::string> deep = Scan(v, true, &deepVolume, "deep")->Lines();
  const std::vector<std::string> expectedPlain = {
      "d 1 0 .", "f 3 0 10 ./ROOT.TXT", "d 4 1 ./?LD", "f 6 1 30 ./?LD/?LDFILE.TXT", "d 2 0 ./KEEP",
      "f 5 0 20 ./KEEP/LIVE.TXT"};
  EXPECT_EQ(plain, expectedPlain);
  for (const std::string& line : plain) EXPECT_NE(std::find(deep.begin(), deep.end(), line), deep.end()) << line;
}

// Each entry once: a deleted folder entry among loose entries that names a
// cluster the walk read is passed over, one that names an unread cluster is
// walked there (and that cluster is not taken as loose entries again).
TEST_F(FatDeepScanTest, NothingIsCataloguedTwice) {
  CDeepVolume v;
  v.Root({ShortEntry("\xE5" "LD        ", 0x10, 60, 0)});
  v.Sector(60, 0, Concat({Dots(60, 0), {Deleted(ShortEntry("OLDFILE TXT", 0x20, 61, 30))}}));
  // Loose entries in 40 name OLD's cluster and cluster 45, which holds
  // entries without "." and "..".
  v.Sector(40, 0, {Deleted(ShortEntry("OLD        ", 0x10, 60, 0)), Deleted(ShortEntry("OTHER      ", 0x10, 45, 0)),
                   Deleted(ShortEntry("X       TXT", 0x20, 41, 5))});
  v.Sector(45, 0, {Deleted(ShortEntry("Y       TXT", 0x20, 46, 6))});
  // Found folder 20 names its subfolder 18 in an entry; 18, found first,
  // names 20 as its parent: it is walked once, through that entry.
  v.Sector(20, 0, Concat({Dots(20, 0), {Deleted(ShortEntry("KID        ", 0x10, 18, 0))}}));
  v.Sector(18, 0, Concat({Dots(18, 20), {Deleted(ShortEntry("Z       TXT", 0x20, 19, 7))}}));
  CFatVolume volume;
  auto catalogue = Scan(v, true, &volume, "twice");
  const std::vector<std::string> expected = {
      "d 1 0 .",
      "d 4 1 ./$$folder_20",
      "d 5 1 ./$$folder_20/?ID",
      "f 6 1 7 ./$$folder_20/?ID/?.TXT",
      "d 2 1 ./?LD",
      "f 3 1 30 ./?LD/?LDFILE.TXT",
      "d 7 1 $$entries_40",
      "f 9 1 5 $$entries_40/?.TXT",
      "d 8 1 $$entries_40/?THER",
      "f 10 1 6 $$entries_40/?THER/?.TXT",
  };
  EXPECT_EQ(catalogue->Lines(), expected);
}

TEST_F(FatDeepScanTest, DeepFoundFilesRecoverFromTheirFirstCluster) {
  CDeepVolume v;
  v.Sector(40, 1, {Deleted(ShortEntry("LOOSE   TXT", 0x20, 50, 1500))});
  v.FileData(40, 0, 1);
  std::vector<uint8_t> bytes(2048);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  std::copy(bytes.begin(), bytes.end(), v.builder.Image().begin() + v.builder.ClusterOffset(50));
  CFatVolume volume;
  auto catalogue = Scan(v, true, &volume, "recover");
  const std::vector<std::string> expected = {"d 1 0 .", "d 2 1 $$entries_40", "f 3 1 1500 $$entries_40/?OOSE.TXT"};
  ASSERT_EQ(catalogue->Lines(), expected);

  StopFlag stop{false};
  CRecoverJob job;
  job.m_pStop = &stop;
  const std::string out = test::ScratchFile("fat_deep_out", "loose.bin");
  ASSERT_TRUE(volume.Recover(50, 0, 1500, 0, out.c_str(), false, &job));
  EXPECT_EQ(ReadFile(out), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1500));
}

// The free-space pass says so to the main frame, moves the progress bar over
// a range of at most a thousand steps, and stops between reads.
TEST_F(FatDeepScanTest, ReportsItsStageAndProgressAndHonoursTheStopFlag) {
  CDeepVolume v = SharedVolume();
  MountImage('D', v.builder.Image(), "progress");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('D'));
  volume.SetDeepScan(true);
  CMessageLog frame, progress;
  Catalogue catalogue;
  StopFlag stop{false};
  EXPECT_EQ(volume.Scan(&stop, &frame, &catalogue.folders, &catalogue.tree, nullptr, &catalogue.lock, &progress), 0u);
  EXPECT_EQ(std::count_if(frame.messages.begin(), frame.messages.end(),
                          [](const CMessageLog::Message& m) {
                            return m.message == UM_SCAN_STAGE && m.wParam == kScanStageFreeSpace;
                          }),
            1);
  ASSERT_FALSE(progress.messages.empty());
  EXPECT_EQ(progress.messages.front().message, static_cast<UINT>(PBM_SETRANGE32));
  EXPECT_EQ(progress.messages.front().lParam, 1000);
  WPARAM last = 0;
  for (const auto& m : progress.messages) {
    if (m.message != PBM_SETPOS || &m == &progress.messages.back()) continue;
    EXPECT_GE(m.wParam, last);
    EXPECT_LE(m.wParam, 1000u);
    last = m.wParam;
  }
  EXPECT_EQ(last, 1000u);
  EXPECT_EQ(progress.messages.back().message, static_cast<UINT>(PBM_SETPOS));
  EXPECT_EQ(progress.messages.back().wParam, 0u);

  // Stopped at the first read: what the walk found stays, nothing more is added.
  CFatVolume stopped;
  ASSERT_TRUE(stopped.Open('D'));
  stopped.SetDeepScan(true);
  CMessageLog stopper;
  stopper.stopAtFirstPosition = &stop;
  Catalogue partial;
  EXPECT_EQ(stopped.Scan(&stop, nullptr, &partial.folders, &partial.tree, nullptr, &partial.lock, &stopper), 0u);
  const std::vector<std::string> expectedPlain = {
      "d 1 0 .", "f 3 0 10 ./ROOT.TXT", "d 4 1 ./?LD", "f 6 1 30 ./?LD/?LDFILE.TXT", "d 2 0 ./KEEP",
      "f 5 0 20 ./KEEP/LIVE.TXT"};
  EXPECT_EQ(partial.Lines(), expectedPlain);
}

// ---- The recognisers on their own ----

std::vector<uint8_t> SectorOf(const Entries& entries) {
  std::vector<uint8_t> sector(512, 0);
  size_t at = 0;
  for (const auto& entry : entries) {
    std::copy(entry.begin(), entry.end(), sector.begin() + at);
    at += 32;
  }
  return sector;
}

TEST_F(FatDeepScanTest, LooseEntrySectorRecogniser) {
  CDeepVolume v;
  MountImage('D', v.builder.Image(), "recogniser");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('D'));
  const uint32_t last = volume.ClusterCount() + 1;

  std::vector<uint8_t> badSequence = LongEntries(u"name.txt", "NAME    TXT")[0];
  badSequence[0] = 0x40 | 25;
  std::vector<uint8_t> charAfterEnd = LongEntries(u"name.txt", "NAME    TXT")[0];
  charAfterEnd[30] = 'x';  // a character after the name's terminator
  std::vector<uint8_t> noDate = ShortEntry("FILE    TXT", 0x20, 5, 10, 0x0000);
  std::vector<uint8_t> badDate = ShortEntry("FILE    TXT", 0x20, 5, 10, 0x5A20);  // day 0
  std::vector<uint8_t> full(512);
  for (int i = 0; i < 16; ++i) {
    const auto e = ShortEntry("FILE    TXT", 0x20, 5 + i, 10);
    std::copy(e.begin(), e.end(), full.begin() + i * 32);
  }
  std::vector<uint8_t> data(512);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0x80 | i);

  struct Case {
    const char* what;
    std::vector<uint8_t> sector;
    LooseSector expected;
  } cases[] = {
      {"zeros", std::vector<uint8_t>(512, 0), LooseSector::kNone},
      {"file data", data, LooseSector::kNone},
      {"a file, then the end", SectorOf({ShortEntry("FILE    TXT", 0x20, 5, 10)}), LooseSector::kEntriesEnded},
      {"a full sector", full, LooseSector::kEntries},
      {"long name and deleted file",
       SectorOf(Concat({LongEntries(u"name.txt", "NAME    TXT", true), {Deleted(ShortEntry("NAME    TXT", 0x20, 5, 1))}})),
       LooseSector::kEntriesEnded},
      {"a folder", SectorOf({ShortEntry("DIR        ", 0x10, 7, 0)}), LooseSector::kEntriesEnded},
      {"long-name pieces only", SectorOf(LongEntries(u"name.txt", "NAME    TXT")), LooseSector::kNone},
      {"volume label only", SectorOf({ShortEntry("LABEL      ", 0x08, 0, 0)}), LooseSector::kNone},
      {"empty file only", SectorOf({ShortEntry("EMPTY   TXT", 0x20, 0, 0)}), LooseSector::kEntriesEnded},
      {"empty file without a date", SectorOf({ShortEntry("EMPTY   TXT", 0x20, 0, 0, 0)}), LooseSector::kNone},
      {"empty file with a size", SectorOf({ShortEntry("EMPTY   TXT", 0x20, 0, 10)}), LooseSector::kNone},
      {"folder without a cluster", SectorOf({ShortEntry("DIR        ", 0x10, 0, 0)}), LooseSector::kNone},
      {"cluster past the volume", SectorOf({ShortEntry("FILE    TXT", 0x20, last + 1, 10)}), LooseSector::kNone},
      {"size past the volume", SectorOf({ShortEntry("FILE    TXT", 0x20, last, 2048)}), LooseSector::kNone},
      {"folder with a size", SectorOf({Deleted(ShortEntry("DIR        ", 0x10, 7, 5))}), LooseSector::kNone},
      {"no date", SectorOf({noDate}), LooseSector::kEntriesEnded},
      {"impossible date", SectorOf({badDate}), LooseSector::kNone},
      {"piece number 25", SectorOf({badSequence, ShortEntry("NAME    TXT", 0x20, 5, 1)}), LooseSector::kNone},
      {"character after the terminator", SectorOf({charAfterEnd, ShortEntry("NAME    TXT", 0x20, 5, 1)}),
       LooseSector::kNone},
      {"one bad entry among good ones",
       SectorOf({ShortEntry("FILE    TXT", 0x20, 5, 10), ShortEntry("BAD*    TXT", 0x20, 6, 10)}), LooseSector::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckLooseEntrySector(volume, c.sector.data(), c.sector.size()), c.expected) << c.what;
  // Only the given bytes are looked at: a short buffer with no end marker.
  EXPECT_EQ(CheckLooseEntrySector(volume, full.data(), 40), LooseSector::kEntries);
}

TEST_F(FatDeepScanTest, FolderStartRecogniser) {
  CDeepVolume v;
  MountImage('D', v.builder.Image(), "starts");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('D'));
  struct Case {
    const char* what;
    Entries entries;
    bool expected;
    uint32_t parent;
  } cases[] = {
      {"dots under the root", Dots(20, 0), true, 0},
      {"dots under a folder", Dots(20, 7), true, 7},
      {"dot naming another cluster", Dots(21, 0), false, 0},
      {"dots swapped", {Dots(20, 0)[1], Dots(20, 0)[0]}, false, 0},
      {"dot that is no folder", {ShortEntry(".          ", 0x20, 20, 0), Dots(20, 0)[1]}, false, 0},
      {"deleted dot", {Deleted(Dots(20, 0)[0]), Dots(20, 0)[1]}, false, 0},
      {"a file", {ShortEntry("FILE    TXT", 0x20, 20, 10)}, false, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> sector = SectorOf(c.entries);
    uint32_t parent = 12345;
    EXPECT_EQ(IsFolderStart(volume, sector.data(), sector.size(), 20, &parent), c.expected) << c.what;
    if (c.expected) {
      EXPECT_EQ(parent, c.parent) << c.what;
    }
  }
  const std::vector<uint8_t> sector = SectorOf(Dots(20, 0));
  uint32_t parent = 0;
  EXPECT_FALSE(IsFolderStart(volume, sector.data(), 63, 20, &parent));
}

}  // namespace
}  // namespace restavo
