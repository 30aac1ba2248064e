#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/fat_test_support.h"
#include "diagnostics/debug_log.h"
#include "operations/recover_job.h"
#include "platform/text_codec.h"

namespace restavo {
namespace {

using namespace fattest;

// The bytes make-fixtures.sh's `pattern NAME SIZE` writes.
std::vector<uint8_t> Pattern(const std::string& name, size_t size) {
  std::string out;
  while (out.size() < size) {
    char line[64];
    std::snprintf(line, sizeof(line), "%s:%08zu\n", name.c_str(), out.size());
    out += line;
  }
  out.resize(size);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Records the progress-bar messages a recovery sends.
class CProgressLog : public CMessageTarget {
 public:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({message, wParam, lParam});
    if (stopAfterDeltas > 0 && message == PBM_DELTAPOS && --stopAfterDeltas == 0 && stop != nullptr) stop->store(true);
    return 0;
  }
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> messages;
  int stopAfterDeltas = 0;
  StopFlag* stop = nullptr;

  std::vector<WPARAM> Deltas() const {
    std::vector<WPARAM> out;
    for (const Message& m : messages)
      if (m.message == PBM_DELTAPOS) out.push_back(m.wParam);
    return out;
  }
};

struct Job {
  StopFlag stop{false};
  CProgressLog progress;
  CRecoverJob job;
  Job() {
    job.m_pStop = &stop;
    job.m_pProgress = &progress;
    progress.stop = &stop;
  }
};

class FatRecoverTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::RegisterDriveImage('R', ""); }

  // Recovers `cluster`/`size` from the mounted volume into a scratch file.
  bool RecoverTo(CFatVolume& volume, uint32_t cluster, uint32_t size, std::vector<uint8_t>* bytes, Job* job) {
    const std::string out = test::ScratchFile("fat_recover_out", "out.bin");
    const bool ok = volume.Recover(cluster, 0, size, 0, out.c_str(), false, &job->job);
    *bytes = ReadFile(out);
    return ok;
  }
};

// Every file of the mtools fixtures, live or deleted, comes back with the bytes
// it was written with: chains are followed across the gaps other files left,
// and the deleted SPLIT.BIN is found again by skipping MID.BIN's cluster.
TEST_F(FatRecoverTest, FixtureFilesComeBackWhole) {
  struct Expected {
    const char* path;
    const char* pattern;
    size_t size;
  };
  const Expected files[] = {
      {"./FRAG.BIN", "frag", 3000},          {"./AFTER.BIN", "after", 1536},
      {"./?PLIT.BIN", "split", 2000},        {"./MID.BIN", "mid", 512},
      {"./KEEP.TXT", "KEEP", 1300},          {"./?EADME.TXT", "README", 700},
      {"./A long file name.txt", "long", 2000}, {"./Deleted long name.dat", "gone", 1500},
      {"./EMPTY.TXT", "", 0},                {"./Live/Sub/?EEP.TXT", "deep", 900},
      {"./Old/?LD1.TXT", "old1", 600},       {"./Old/Inner/inner file.txt", "inner", 800},
      {"./Many/member number 17.txt", "m17", 10},
  };
  for (const char* type : {"fat12", "fat16", "fat32"}) {
    SCOPED_TRACE(type);
    MountImage('R', LoadSparseFixture(type), type);
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('R'));
    auto catalogue = ScanVolume(&volume);
    std::map<std::string, const CFileEntry*> byPath;
    for (const auto& entry : catalogue->folders.Entries()) {
      for (TreeItem item : entry.second->TreeItems()) {
        std::string path;
        for (TreeItem walk = item; walk != 0; walk = catalogue->tree.GetParent(walk))
          path = *catalogue->tree.ItemText(walk) + (path.empty() ? "" : "/" + path);
        for (const CFileEntry& file : entry.second->m_files) byPath[path + "/" + file.m_name] = &file;
      }
    }
    for (const Expected& want : files) {
      SCOPED_TRACE(want.path);
      ASSERT_TRUE(byPath.count(want.path));
      const CFileEntry* file = byPath[want.path];
      Job job;
      job.job.m_fileDeleted = file->m_deleted;  // as the recovery step tells the engine
      std::vector<uint8_t> bytes;
      EXPECT_TRUE(RecoverTo(volume, static_cast<uint32_t>(file->m_reference), static_cast<uint32_t>(file->m_size),
                            &bytes, &job));
      EXPECT_EQ(bytes, Pattern(want.pattern, want.size));
    }
  }
}

// A hand-made FAT16 volume with 4096-byte clusters for the chain rules.
class CRecoverVolume {
 public:
  CRecoverVolume() : builder(16, 8 * 5000 + 200, 8, 20) {
    for (uint32_t c = 2; c < 200; ++c) builder.FillCluster(c, static_cast<uint8_t>(c * 3));
  }
  std::vector<uint8_t> Clusters(const std::vector<uint32_t>& clusters, size_t size) {
    std::vector<uint8_t> out;
    for (uint32_t c : clusters) {
      const auto& image = builder.Image();
      out.insert(out.end(), image.begin() + builder.ClusterOffset(c),
                 image.begin() + builder.ClusterOffset(c) + builder.ClusterBytes());
    }
    out.resize(size);
    return out;
  }
  CImageBuilder builder;
};

TEST_F(FatRecoverTest, IntactChainIsWrittenExactlyWithDeltasForFullClusters) {
  CRecoverVolume v;
  v.builder.Chain({10, 11, 40, 12});
  MountImage('R', v.builder.Image(), "chain");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  Job job;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(RecoverTo(volume, 10, 3 * 4096 + 100, &bytes, &job));
  EXPECT_EQ(bytes, v.Clusters({10, 11, 40, 12}, 3 * 4096 + 100));
  EXPECT_EQ(job.progress.Deltas(), (std::vector<WPARAM>{4096, 4096, 4096}));
  ASSERT_GE(job.progress.messages.size(), 2u);
  EXPECT_EQ(job.progress.messages[0].message, static_cast<UINT>(PBM_SETRANGE32));
  EXPECT_EQ(job.progress.messages[0].lParam, 3 * 4096 + 100);
  EXPECT_EQ(job.progress.messages[1].message, static_cast<UINT>(PBM_SETPOS));
}

TEST_F(FatRecoverTest, OutcomesOfChainsAndFreeRuns) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> fat;  // entries set before the run
    uint32_t first;
    uint32_t size;
    bool result;
    std::vector<uint32_t> clustersWritten;
  };
  // 120 -> 121 -> ... -> 139 -> 137: the loop closes past the first few clusters.
  std::vector<std::pair<uint32_t, uint32_t>> longLoop;
  std::vector<uint32_t> longLoopClusters;
  for (uint32_t c = 120; c < 139; ++c) longLoop.push_back({c, c + 1});
  longLoop.push_back({139, 137});
  for (uint32_t c = 120; c <= 139; ++c) longLoopClusters.push_back(c);
  // 80 free clusters from 100: more than one 256 KiB read and write.
  std::vector<uint32_t> longRunClusters;
  for (uint32_t c = 100; c < 180; ++c) longRunClusters.push_back(c);
  const Case cases[] = {
      // Freed chain: 101 and 103 free, 102 in use by another file.
      {"free run skips a used cluster", {{102, 0xFFFF}}, 100, 10000, true, {100, 101, 103}},
      {"chain ending early gives a short file", {{50, 51}, {51, 0xFFFF}}, 50, 5 * 4096, true, {50, 51}},
      {"free run passes over a run of used clusters", {}, 60, 4 * 4096, true, {60, 61, 70, 71}},
      {"chain into a used cluster while following", {{70, 0xFFF7}}, 70, 3 * 4096, true, {70}},
      {"chain link below 2 ends", {{80, 1}}, 80, 3 * 4096, true, {80}},
      {"empty file", {}, 90, 0, true, {}},
      // A damaged table linking back: the clusters are not written again.
      {"chain looping back ends", {{110, 111}, {111, 110}}, 110, 100 * 4096, true, {110, 111}},
      {"long chain looping back ends", longLoop, 120, 100 * 4096, true, longLoopClusters},
      {"free run over several pieces", {}, 100, 80 * 4096 - 10, true, longRunClusters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecoverVolume v;
    // Clusters 62 onward are in use except where a case frees them.
    for (uint32_t cl = 62; cl < 70; ++cl) v.builder.SetFat(cl, 0xFFFF);
    for (const auto& e : c.fat) v.builder.SetFat(e.first, e.second);
    MountImage('R', v.builder.Image(), "cases");
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('R'));
    Job job;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(RecoverTo(volume, c.first, c.size, &bytes, &job), c.result);
    const size_t expectedSize = std::min<size_t>(c.size, c.clustersWritten.size() * 4096);
    EXPECT_EQ(bytes, v.Clusters(c.clustersWritten, expectedSize));
  }
}

// A deleted file never follows the table: its clusters were freed, so a
// chain found at its first cluster is another file's. A live file follows it.
TEST_F(FatRecoverTest, ADeletedFileWhoseFirstClusterIsInUseIsNotWritten) {
  struct Case {
    const char* what;
    bool deleted;
    uint32_t first;
    bool result;
    bool reused;
    std::vector<uint32_t> clustersWritten;  // empty and not reused: an empty file
  } cases[] = {
      // 30 -> 31 -> 35 belongs to a new file now.
      {"deleted, first cluster taken", true, 30, false, true, {}},
      {"live, chain followed", false, 30, true, false, {30, 31, 35}},
      // 20 is free: the free run from the start, passing over 21 and 22.
      {"deleted, first cluster free", true, 20, true, false, {20, 23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecoverVolume v;
    v.builder.Chain({30, 31, 35});
    v.builder.Chain({21, 22});
    MountImage('R', v.builder.Image(), "reused");
    CFatVolume volume;
    ASSERT_TRUE(volume.Open('R'));
    Job job;
    job.job.m_fileDeleted = c.deleted;
    const std::string out = test::ScratchFile("fat_recover_reused", "out.bin");
    std::remove(out.c_str());
    EXPECT_EQ(volume.Recover(c.first, 0, 3 * 4096, 0, out.c_str(), false, &job.job), c.result);
    EXPECT_EQ(job.job.m_firstClusterReused, c.reused);
    if (c.reused) {
      FILE* written = std::fopen(out.c_str(), "rb");
      EXPECT_EQ(written, nullptr) << "an output file was created";
      if (written != nullptr) std::fclose(written);
    } else {
      EXPECT_EQ(ReadFile(out), v.Clusters(c.clustersWritten, 3 * 4096));
    }
  }
}

TEST_F(FatRecoverTest, StopFlagEndsBeforeTheNextClusterAndKeepsThePartialFile) {
  CRecoverVolume v;
  MountImage('R', v.builder.Image(), "stop");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  Job job;
  job.progress.stopAfterDeltas = 2;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(RecoverTo(volume, 20, 20 * 4096, &bytes, &job));
  EXPECT_EQ(bytes, v.Clusters({20, 21}, 2 * 4096));
}

TEST_F(FatRecoverTest, RefusesTheRootReferenceAndAnUnopenedVolume) {
  CFatVolume unopened;
  Job job;
  const std::string out = test::ScratchFile("fat_recover_out", "never.bin");
  EXPECT_FALSE(unopened.Recover(5, 0, 100, 0, out.c_str(), false, &job.job));
  CRecoverVolume v;
  MountImage('R', v.builder.Image(), "refuse");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  EXPECT_FALSE(volume.Recover(0xFFFFFFFFu, 0xFFFFFFFFu, 100, 0, out.c_str(), false, &job.job));
  EXPECT_TRUE(ReadFile(out).empty());
  // An output path that cannot be created.
  EXPECT_FALSE(volume.Recover(10, 0, 100, 0, test::HostPath("/nonexistent/dir/x.bin").c_str(), false, &job.job));
}

TEST_F(FatRecoverTest, ClusterBeyondTheDeviceFailsAndKeepsWhatWasWritten) {
  CRecoverVolume v;
  // The last cluster lies past the end of the image file (the device), but
  // below the total sector count: the read fails, the result is false.
  const uint32_t lastInImage = (static_cast<uint32_t>(v.builder.Image().size()) / 512 - 1 - 41) / 8 + 2;
  v.builder.Chain({30, lastInImage + 3});
  MountImage('R', v.builder.Image(), "beyond");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  Job job;
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(RecoverTo(volume, 30, 2 * 4096, &bytes, &job));
  EXPECT_EQ(bytes, v.Clusters({30}, 4096));
}

// The trace of a recovery, line by line, for each way a run can end.
TEST_F(FatRecoverTest, DebugLogTracesEveryClusterInExactWording) {
  const std::string done = platform::Utf8ToCatalogue("\xE5\xB7\xB2\xE5\xAE\x8C\xE6\x88\x90");  // the "done" text
  struct Case {
    const char* what;
    uint32_t first;
    uint32_t size;
    std::vector<std::string> lines;
    bool result = true;
    const char* output = nullptr;  // a scratch file when not given
  };
  // Data starts at sector 0x2d; cluster c begins at 0x2d + 8 * (c - 2).
  const Case cases[] = {
      {"free run", 100, 10000,
       {"Start recovery process on FAT", "read cluster 0x64 (sector=0x33d)", "next cluster: 0x0",
        "read cluster 0x65 (sector=0x345)", "next cluster: 0x0", "read cluster 0x67 (sector=0x355)", done}},
      {"chain end", 50, 5 * 4096,
       {"Start recovery process on FAT", "read cluster 0x32 (sector=0x1ad)", "next cluster: 0x33",
        "read cluster 0x33 (sector=0x1b5)", "next cluster: 0xffff", "EOC or BAD. break", done}},
      {"beyond the volume", 0xFFF0, 100,
       {"Start recovery process on FAT", "read cluster 0xfff0 (sector=0x7ff9d)", "cluster>=volume size. break", done}},
#ifndef _WIN32
      // A write that fails ends the run at its cluster: no further cluster is read.
      {"failed write", 50, 5 * 4096,
       {"Start recovery process on FAT", "read cluster 0x32 (sector=0x1ad)", done}, false, "/dev/full"},
#endif
  };
  CRecoverVolume v;
  v.builder.SetFat(102, 0xFFFF);
  v.builder.Chain({50, 51});
  MountImage('R', v.builder.Image(), "log");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\r\n";
    std::vector<uint8_t> logged;
    {
      CScratchCwd cwd("fat_recover_log");
      g_debugLog.SwitchOn();
      Job job;
      const std::string out = c.output != nullptr ? c.output : cwd.File("out.bin");
      EXPECT_EQ(volume.Recover(c.first, 0, c.size, 0, out.c_str(), false, &job.job), c.result);
      g_debugLog.SwitchOff();
      if (!c.result) {
        EXPECT_TRUE(job.progress.Deltas().empty());
      }
      logged = ReadFile(cwd.File("_log.txt"));
    }
    EXPECT_EQ(std::string(logged.begin(), logged.end()), expected);
  }
}

TEST_F(FatRecoverTest, NothingIsLoggedWhileTheLogIsOff) {
  CRecoverVolume v;
  MountImage('R', v.builder.Image(), "nolog");
  CFatVolume volume;
  ASSERT_TRUE(volume.Open('R'));
  CScratchCwd cwd("fat_recover_nolog");
  Job job;
  const std::string out = cwd.File("out.bin");
  EXPECT_TRUE(volume.Recover(10, 0, 9000, 0, out.c_str(), false, &job.job));
  EXPECT_EQ(ReadFile(out).size(), 9000u);
  EXPECT_TRUE(ReadFile(cwd.File("_log.txt")).empty());
  FILE* log = std::fopen(cwd.File("_log.txt").c_str(), "rb");
  EXPECT_EQ(log, nullptr);
  if (log != nullptr) std::fclose(log);
}

}  // namespace
}  // namespace restavo
