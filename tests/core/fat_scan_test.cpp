#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fat_test_support.h"
#include "fat/fat_scanner.h"
#include "platform/result_codes.h"
#include "platform/text_codec.h"

namespace restavo {
namespace {

using namespace fattest;

class FatScanTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('S', ""); }
};

// Lines of the catalogue without the forty members of "Many".
std::vector<std::string> WithoutMembers(const std::vector<std::string>& lines, size_t* members) {
  std::vector<std::string> out;
  *members = 0;
  for (const std::string& line : lines) {
    if (line.find("./Many/member number ") != std::string::npos) {
      ++*members;
      continue;
    }
    out.push_back(line);
  }
  return out;
}

int ImageOf(Catalogue& catalogue, const std::string& path) {
  TreeItem item = catalogue.tree.GetChild(kTreeRoot);
  size_t start = 0;
  std::string rest = path;
  while (item != 0) {
    const size_t slash = rest.find('/', start);
    const std::string name = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    while (item != 0 && *catalogue.tree.ItemText(item) != name) item = catalogue.tree.GetNextSibling(item);
    if (item == 0 || slash == std::string::npos) break;
    item = catalogue.tree.GetChild(item);
    start = slash + 1;
  }
  int image = -1;
  if (item != 0) catalogue.tree.GetItem(item, nullptr, 0, &image, nullptr, nullptr);
  return image;
}

// The three mtools volumes hold the same tree; the catalogue of each lists
// folders in tree order (children sorted), files in directory order,
// identifiers in walk order, deleted short names with "?" and deleted long
// names whole, and everything inside a deleted folder as deleted.
TEST_F(FatScanTest, MtoolsVolumesGiveTheSameCatalogue) {
  const std::vector<std::string> expected = {
      "d 1 0 .",
      "f 2 0 3000 ./FRAG.BIN",
      "f 3 0 1536 ./AFTER.BIN",
      "f 4 1 2000 ./?PLIT.BIN",
      "f 5 0 512 ./MID.BIN",
      "f 6 0 1300 ./KEEP.TXT",
      "f 7 1 700 ./?EADME.TXT",
      "f 8 0 2000 ./A long file name.txt",
      "f 9 0 100 ./\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D.txt",
      "f 10 1 1500 ./Deleted long name.dat",
      "f 11 0 0 ./EMPTY.TXT",
      "d 14 0 ./Live",
      "d 59 0 ./Live/Sub",
      "f 60 1 900 ./Live/Sub/?EEP.TXT",
      "f 61 0 300 ./Live/Sub/STAYS.TXT",
      "d 12 0 ./Many",
      "d 13 1 ./Old",
      "f 56 1 600 ./Old/?LD1.TXT",
      "d 55 1 ./Old/Inner",
      "f 58 1 800 ./Old/Inner/inner file.txt",
      "d 57 1 ./Old/Inner/Deepest",
  };
  for (const char* type : {"fat12", "fat16", "fat32"}) {
    SCOPED_TRACE(type);
    MountImage('S', LoadSparseFixture(type), type);
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('S'));
    auto catalogue = ScanVolume(&volume);
    EXPECT_EQ(catalogue->result, 0u);
    size_t members = 0;
    const std::vector<std::string> lines = catalogue->Lines();
    std::vector<std::string> inCataloguePage;
    for (const std::string& line : expected) inCataloguePage.push_back(platform::Utf8ToCatalogue(line));
    EXPECT_EQ(WithoutMembers(lines, &members), inCataloguePage);
    // "Many" spans several clusters: every member, in order, numbered 15 to 54.
    EXPECT_EQ(members, 40u);
    const auto first = std::find(lines.begin(), lines.end(), "f 15 0 10 ./Many/member number 1.txt");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*(first + 39), "f 54 0 10 ./Many/member number 40.txt");

    EXPECT_EQ(ImageOf(*catalogue, "."), kImageFolderWithDeleted);
    EXPECT_EQ(ImageOf(*catalogue, "./Live"), kImageFolderWithDeleted);
    EXPECT_EQ(ImageOf(*catalogue, "./Live/Sub"), kImageFolderWithDeleted);
    EXPECT_EQ(ImageOf(*catalogue, "./Many"), kImageFolder);
    EXPECT_EQ(ImageOf(*catalogue, "./Old"), kImageDeletedFolder);
    EXPECT_EQ(ImageOf(*catalogue, "./Old/Inner/Deepest"), kImageDeletedFolder);
    // Only the root is opened, when its first subfolder arrives.
    const TreeItem root = catalogue->tree.GetChild(kTreeRoot);
    EXPECT_TRUE(catalogue->tree.IsExpanded(root));
    EXPECT_FALSE(catalogue->tree.IsExpanded(catalogue->tree.GetChild(root)));
    EXPECT_EQ(catalogue->tree.GetSelection(), root);
  }
}

// A FAT12 volume laid out by hand for the entry rules.
class CCraftedVolume {
 public:
  CCraftedVolume() : builder(12, 400, 1, 2, 32) {}

  void Root(std::vector<std::vector<uint8_t>> entries) { Put(builder.RootEntryOffset(0), entries); }
  void Cluster(uint32_t cluster, std::vector<std::vector<uint8_t>> entries) {
    Put(builder.ClusterOffset(cluster), entries);
  }
  static std::vector<std::vector<uint8_t>> Dots(uint32_t self, uint32_t parent) {
    return {ShortEntry(".          ", 0x10, self, 0), ShortEntry("..         ", 0x10, parent, 0)};
  }

  CImageBuilder builder;

 private:
  void Put(size_t at, const std::vector<std::vector<uint8_t>>& entries) {
    for (const auto& entry : entries) {
      builder.PutEntry(at, entry);
      at += 32;
    }
  }
};

std::vector<std::vector<uint8_t>> Concat(std::initializer_list<std::vector<std::vector<uint8_t>>> parts) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(FatScanTest, EntryRulesOnAHandMadeVolume) {
  CCraftedVolume v;
  std::vector<uint8_t> checksumMismatch = LongEntries(u"Mismatched name.txt", "SHORT   TXT")[0];
  checksumMismatch[13] ^= 0x55;
  std::vector<uint8_t> kanjiEscape = ShortEntry("\x05" "ANJI    TXT", 0x20, 0, 5);
  v.Root(Concat({
      {ShortEntry("LABEL      ", 0x08, 0, 0)},
      LongEntries(u"Long Name.txt", "LONGNA~1TXT"),
      {ShortEntry("LONGNA~1TXT", 0x20, 0, 1)},
      {checksumMismatch, ShortEntry("SHORT   TXT", 0x20, 0, 2)},
      {ShortEntry("\xE5" "EADME  TXT", 0x20, 0, 3)},
      LongEntries(u"Deleted Long.txt", "DELETE~1TXT", true),
      {ShortEntry("\xE5" "ELETE~1TXT", 0x20, 0, 4)},
      {ShortEntry("FOO        ", 0x20, 0, 6)},
      {ShortEntry("SUB        ", 0x10, 5, 0)},
      {ShortEntry("\xE5" "LDDIR     ", 0x10, 6, 0)},
      {ShortEntry("BAD        ", 0x10, 10, 0)},
  }));
  // SUB: a file, an entry naming SUB's own cluster, and a chain 5 -> 9 -> 5.
  v.Cluster(5, Concat({CCraftedVolume::Dots(5, 0),
                       {ShortEntry("INNER   TXT", 0x20, 0, 7), ShortEntry("SELF       ", 0x10, 5, 0)}}));
  v.Cluster(9, {ShortEntry("SECOND  TXT", 0x20, 0, 8)});
  v.builder.SetFat(5, 9);
  v.builder.SetFat(9, 5);
  // A deleted folder: its live file and live subfolder count as deleted.
  v.Cluster(6, Concat({CCraftedVolume::Dots(6, 0),
                       {ShortEntry("ALIVE   TXT", 0x20, 0, 9), ShortEntry("KID        ", 0x10, 7, 0)}}));
  v.Cluster(7, Concat({CCraftedVolume::Dots(7, 6), {ShortEntry("KIDFILE TXT", 0x20, 0, 10)}}));
  v.builder.SetFat(7, 0xFFF);
  // BAD, a live folder: an implausible entry is stepped over.
  v.Cluster(10, Concat({CCraftedVolume::Dots(10, 0),
                        {ShortEntry("DEEP       ", 0x10, 8, 0), kanjiEscape, ShortEntry("LOST    TXT", 0x20, 0, 11)}}));
  v.builder.SetFat(10, 0xFFF);
  v.Cluster(8, Concat({CCraftedVolume::Dots(8, 10), {ShortEntry("D1      TXT", 0x20, 0, 12)}}));
  v.builder.SetFat(8, 0xFFF);

  MountImage('S', v.builder.Image(), "crafted");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  ASSERT_EQ(volume.FatType(), 12);
  auto catalogue = ScanVolume(&volume);
  EXPECT_EQ(catalogue->result, 0u);
  // Folders sort by text ("?" before letters); identifiers follow the walk:
  // the root's entries, then SUB, ?LDDIR and BAD depth first.
  const std::vector<std::string> expected = {
      "d 1 0 .",
      "f 2 0 1 ./Long Name.txt",
      "f 3 0 2 ./SHORT.TXT",
      "f 4 1 3 ./?EADME.TXT",
      "f 5 1 4 ./Deleted Long.txt",
      "f 6 0 6 ./FOO",
      "d 8 1 ./?LDDIR",
      "f 12 1 9 ./?LDDIR/ALIVE.TXT",
      "d 13 1 ./?LDDIR/KID",
      "f 14 1 10 ./?LDDIR/KID/KIDFILE.TXT",
      "d 9 0 ./BAD",
      "f 16 0 11 ./BAD/LOST.TXT",
      "d 15 0 ./BAD/DEEP",
      "f 17 0 12 ./BAD/DEEP/D1.TXT",
      "d 7 0 ./SUB",
      "f 10 0 7 ./SUB/INNER.TXT",
      "f 11 0 8 ./SUB/SECOND.TXT",
  };
  const std::vector<std::string> lines = catalogue->Lines();
  EXPECT_EQ(lines, expected);
}

// In a live folder an entry that fails the plausibility check is stepped
// over and the long name gathered before it is dropped; in a deleted folder
// the first such entry ends the buffer (subfolders found before it are still
// walked). The root has the shape of DFTT #2's: a deleted long-name piece
// whose attribute byte became 0x00 reads as an implausible short entry. LIVE
// holds what mtools writes for "[br] ti~lde 46.zip": an 8.3 extension of NUL
// bytes.
TEST_F(FatScanTest, ImplausibleEntryIsSteppedOverInALiveFolderOnly) {
  CCraftedVolume v;
  std::vector<uint8_t> labelLost = LongEntries(u"file5.dat", "FILE5   DAT", true)[0];
  labelLost[11] = 0x00;
  std::vector<uint8_t> nulExtension = ShortEntry("_BR_TI~1\0\0\0", 0x20, 0, 46);
  const std::vector<uint8_t> kanjiEscape = ShortEntry("\x05" "ANJI    TXT", 0x20, 0, 5);
  v.Root(Concat({
      {ShortEntry("FILE1   DAT", 0x20, 0, 1)},
      {labelLost, ShortEntry("\xE5" "ILE5   DAT", 0x20, 0, 5)},
      {ShortEntry("FILE6   DAT", 0x20, 0, 6), ShortEntry("FILE7   DAT", 0x20, 0, 7)},
      {ShortEntry("SECOND     ", 0x10, 5, 0), ShortEntry("LIVE       ", 0x10, 8, 0)},
      {ShortEntry("\xE5" "LDDIR     ", 0x10, 6, 0)},
  }));
  v.Cluster(5, CCraftedVolume::Dots(5, 0));
  v.builder.SetFat(5, 0xFFF);
  v.Cluster(8, Concat({CCraftedVolume::Dots(8, 0),
                       LongEntries(u"[br] ti~lde 46.zip", "_BR_TI~1\0\0\0"),
                       {nulExtension, ShortEntry("AFTER   TXT", 0x20, 0, 8)},
                       LongEntries(u"Gone long.txt", "GONE    TXT"),
                       {kanjiEscape, ShortEntry("GONE    TXT", 0x20, 0, 9)}}));
  v.builder.SetFat(8, 0xFFF);
  v.Cluster(6, Concat({CCraftedVolume::Dots(6, 0),
                       {ShortEntry("KID        ", 0x10, 7, 0), kanjiEscape, ShortEntry("LOST    TXT", 0x20, 0, 11)}}));
  v.Cluster(7, Concat({CCraftedVolume::Dots(7, 6), {ShortEntry("KIDFILE TXT", 0x20, 0, 10)}}));
  v.builder.SetFat(7, 0xFFF);

  MountImage('S', v.builder.Image(), "implausible");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  auto catalogue = ScanVolume(&volume);
  EXPECT_EQ(catalogue->result, 0u);
  const std::vector<std::string> expected = {
      "d 1 0 .",
      "f 2 0 1 ./FILE1.DAT",
      "f 3 1 5 ./?ILE5.DAT",
      "f 4 0 6 ./FILE6.DAT",
      "f 5 0 7 ./FILE7.DAT",
      "d 8 1 ./?LDDIR",
      "d 11 1 ./?LDDIR/KID",
      "f 12 1 10 ./?LDDIR/KID/KIDFILE.TXT",
      "d 7 0 ./LIVE",
      "f 9 0 8 ./LIVE/AFTER.TXT",
      "f 10 0 9 ./LIVE/GONE.TXT",
      "d 6 0 ./SECOND",
  };
  EXPECT_EQ(catalogue->Lines(), expected);
}

TEST_F(FatScanTest, ChineseLongNameIsConvertedWhole) {
  CCraftedVolume v;
  v.Root(Concat({LongEntries(u"\u4E2D\u6587\u540D", "___     TXT"), {ShortEntry("___     TXT", 0x20, 0, 1)}}));
  MountImage('S', v.builder.Image(), "chinese");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
#ifndef _WIN32
  platform::SetCatalogueCodePage("CP936");
#endif
  auto catalogue = ScanVolume(&volume);
#ifndef _WIN32
  platform::SetCatalogueCodePage("UTF-8");
#endif
  const std::vector<std::string> lines = catalogue->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "f 2 0 1 ./\xD6\xD0\xCE\xC4\xC3\xFB");
}

TEST_F(FatScanTest, DirectoryLoopsEnd) {
  CCraftedVolume v;
  v.Root({ShortEntry("A          ", 0x10, 11, 0), ShortEntry("FAN        ", 0x10, 20, 0)});
  // A -> B -> C, and C names A again: the folder is made, A is not walked twice.
  v.Cluster(11, Concat({CCraftedVolume::Dots(11, 0), {ShortEntry("B          ", 0x10, 12, 0)}}));
  v.Cluster(12, Concat({CCraftedVolume::Dots(12, 11), {ShortEntry("C          ", 0x10, 13, 0)}}));
  v.Cluster(13, Concat({CCraftedVolume::Dots(13, 12), {ShortEntry("BACKTOA    ", 0x10, 11, 0)}}));
  // Every level of FAN names the next level twice: without a bound the walk
  // would double at each of the 24 levels.
  for (uint32_t level = 0; level < 24; ++level) {
    const uint32_t here = 20 + level;
    v.Cluster(here, {ShortEntry("LEFT       ", 0x10, here + 1, 0), ShortEntry("RIGHT      ", 0x10, here + 1, 0)});
  }
  for (uint32_t c : {11u, 12u, 13u}) v.builder.SetFat(c, 0xFFF);
  for (uint32_t c = 20; c < 45; ++c) v.builder.SetFat(c, 0xFFF);
  MountImage('S', v.builder.Image(), "loops");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  auto catalogue = ScanVolume(&volume);
  EXPECT_EQ(catalogue->result, 0u);
  const std::vector<std::string> lines = catalogue->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "d 6 0 ./A/B/C/BACKTOA"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "d 7 0 ./A/B/C/BACKTOA/B"), lines.end());
  EXPECT_LT(lines.size(), 2000u);
}

// Each cluster of one long directory chain names the next three as folders:
// every entry would start a walk along the rest of the chain, which grows
// with the square of its length. Each cluster is read a bounded number of
// times, so the catalogue grows only with the chain.
TEST_F(FatScanTest, FoldersNamingLaterClustersOfTheirChainStayLinear) {
  CCraftedVolume v;
  const uint32_t first = 2, length = 120;
  v.Root({ShortEntry("D          ", 0x10, first, 0)});
  std::vector<uint32_t> chain;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t cluster = first + i;
    chain.push_back(cluster);
    std::vector<std::vector<uint8_t>> entries = {ShortEntry("F       TXT", 0x20, 0, cluster)};
    for (uint32_t ahead = 1; ahead <= 3 && i + ahead < length; ++ahead)
      entries.push_back(ShortEntry("\xE5" "AHEAD     ", 0x10, cluster + ahead, 0));
    v.Cluster(cluster, entries);
  }
  v.builder.Chain(chain);
  MountImage('S', v.builder.Image(), "chain_ahead");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  auto catalogue = ScanVolume(&volume);
  EXPECT_EQ(catalogue->result, 0u);
  const std::vector<std::string> lines = catalogue->Lines();
  size_t folders = 0, files = 0;
  std::vector<bool> shown(first + length, false);
  for (const std::string& line : lines) {
    if (line[0] == 'd') {
      ++folders;
      continue;
    }
    ++files;
    char kind;
    unsigned id, deleted, size;  // "f <id> <deleted> <size> <path>"
    if (std::sscanf(line.c_str(), "%c %u %u %u", &kind, &id, &deleted, &size) == 4 && size < shown.size())
      shown[size] = true;
  }
  // Every cluster of the chain is still read and shows its file.
  EXPECT_EQ(std::count(shown.begin() + first, shown.end(), true), static_cast<long>(length));
  // Every cluster is read at most 2 * 8 times: once as a walk's start, once further along.
  EXPECT_LE(files, 2u * CFatScanner::kMaxWalksPerCluster * length);
  EXPECT_LE(folders, 1u + 3u * 2u * CFatScanner::kMaxWalksPerCluster * length);
}

// Deleted folders whose first cluster now lies inside a live folder's chain
// each show that cluster's contents, up to eight of them.
TEST_F(FatScanTest, DeletedFoldersSharingAReusedClusterEachShowIt) {
  CCraftedVolume v;
  std::vector<std::vector<uint8_t>> root = {ShortEntry("LIVE       ", 0x10, 10, 0)};
  for (int i = 0; i < 9; ++i) {
    char name[12];
    std::snprintf(name, sizeof(name), "\xE5" "LD%d       ", i);
    root.push_back(ShortEntry(name, 0x10, 11, 0));
  }
  v.Root(root);
  v.Cluster(10, {ShortEntry("HEAD    TXT", 0x20, 0, 1)});
  v.Cluster(11, {ShortEntry("TAIL    TXT", 0x20, 0, 2)});
  v.builder.Chain({10, 11});
  MountImage('S', v.builder.Image(), "reused");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  auto catalogue = ScanVolume(&volume);
  size_t tails = 0;
  for (const std::string& line : catalogue->Lines())
    if (line.size() > 9 && line.compare(line.size() - 9, 9, "/TAIL.TXT") == 0) ++tails;
  EXPECT_EQ(tails, 1u + 8u);
  EXPECT_EQ(catalogue->folders.Find(11)->m_files.size(), 0u);  // the ninth deleted folder
}

// Walks nest at most 1024 deep: the 1025th folder is catalogued but not read.
TEST_F(FatScanTest, NestingDeeperThan1024StopsReading) {
  CImageBuilder builder(12, 1200, 1, 4, 16);
  builder.PutEntry(builder.RootEntryOffset(0), ShortEntry("D          ", 0x10, 2, 0));
  const uint32_t levels = 1030;
  for (uint32_t level = 1; level <= levels; ++level) {
    const uint32_t cluster = level + 1;
    const size_t at = builder.ClusterOffset(cluster);
    builder.PutEntry(at, ShortEntry("F       TXT", 0x20, 0, level));
    if (level < levels) builder.PutEntry(at + 32, ShortEntry("D          ", 0x10, cluster + 1, 0));
    builder.SetFat(cluster, 0xFFF);
  }
  MountImage('S', builder.Image(), "deep");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  auto catalogue = ScanVolume(&volume);
  EXPECT_EQ(catalogue->result, 0u);
  size_t folders = 0, files = 0;
  for (const std::string& line : catalogue->Lines()) (line[0] == 'd' ? folders : files)++;
  EXPECT_EQ(folders, 1u + 1025u);
  EXPECT_EQ(files, 1024u);
}

// A tree that asks to stop after a number of insertions.
class CStoppingTree : public CInMemoryTree {
 public:
  CStoppingTree(StopFlag* stop, int after) : m_stop(stop), m_after(after) {}
  TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const char* text, int image, int selectedImage,
                      intptr_t data) override {
    if (--m_after == 0) m_stop->store(true);
    return CInMemoryTree::InsertItem(parent, insertAfter, text, image, selectedImage, data);
  }

 private:
  StopFlag* m_stop;
  int m_after;
};

TEST_F(FatScanTest, StopKeepsWhatWasFound) {
  MountImage('S', LoadSparseFixture("fat16"), "stop");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  StopFlag stop{false};
  CStoppingTree tree(&stop, 5);  // the root, Many, Old, Live, then Old/Inner
  CFolderMap folders;
  CCriticalSection lock;
  EXPECT_EQ(volume.Scan(&stop, nullptr, &folders, &tree, nullptr, &lock, nullptr), 0u);
  // Everything of the root and of Many was catalogued; Old/Inner's own walk did not start.
  EXPECT_EQ(tree.Count(), 5u);
  ASSERT_NE(folders.Find(12), nullptr);
  EXPECT_EQ(folders.Find(12)->m_files.size(), 40u);
  ASSERT_NE(folders.Find(55), nullptr);
  EXPECT_TRUE(folders.Find(55)->m_files.empty());
  EXPECT_EQ(folders.Find(57), nullptr);
}

TEST_F(FatScanTest, RefusesAVolumeThatIsNotOpenAsFat) {
  CFatVolume volume;
  CFolderMap folders;
  CInMemoryTree tree;
  StopFlag stop{false};
  EXPECT_EQ(volume.Scan(&stop, nullptr, &folders, &tree, nullptr, nullptr, nullptr), kErrWrongFsType);
  EXPECT_EQ(tree.Count(), 0u);
}

// Records what a scan tells the main frame.
class CFrameLog : public CMessageTarget {
 public:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({message, wParam, lParam});
    return 0;
  }
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> messages;
};

TEST_F(FatScanTest, TheShownFolderHearsOfEveryFileAndSubfolder) {
  MountImage('S', LoadSparseFixture("fat12"), "frame");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('S'));
  // Handles are given out in a fixed order: learn the root's from a first scan.
  const TreeItem root = ScanVolume(&volume)->tree.GetChild(kTreeRoot);
  CurrentItem current{root};
  CFrameLog frame;
  auto catalogue = ScanVolume(&volume, nullptr, &frame, &current);
  ASSERT_EQ(catalogue->tree.GetChild(kTreeRoot), root);
  int files = 0, folders = 0, images = 0;
  for (const auto& m : frame.messages) {
    EXPECT_EQ(m.wParam, root);
    if (m.message == UM_FOLDER_GREW && m.lParam == 0) ++files;
    if (m.message == UM_FOLDER_GREW && m.lParam != 0) ++folders;
    if (m.message == UM_CHILD_IMAGE_CHANGED) ++images;
  }
  EXPECT_EQ(files, 10);
  EXPECT_EQ(folders, 3);
  // Deleted entries below Live turn its image; Old, deleted itself, keeps its own.
  EXPECT_EQ(images, 1);
  for (TreeItem child = catalogue->tree.GetChild(root); child != 0; child = catalogue->tree.GetNextSibling(child)) {
    char text[64] = "";
    int image = -1;
    ASSERT_TRUE(catalogue->tree.GetItem(child, text, sizeof(text), &image, nullptr, nullptr));
    if (image == kImageFolderWithDeleted) {
      EXPECT_TRUE(std::any_of(frame.messages.begin(), frame.messages.end(), [&](const auto& m) {
        return m.message == UM_CHILD_IMAGE_CHANGED && static_cast<TreeItem>(m.lParam) == child;
      })) << text;
    }
  }
}

}  // namespace
}  // namespace restavo
