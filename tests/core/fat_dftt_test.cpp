#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "core/fat_test_support.h"
#include "operations/recover_job.h"

namespace restavo {
namespace {

using namespace fattest;

#ifndef _WIN32
std::string Md5Of(const std::string& path) {
  const std::string command = "md5sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::string();
  char line[256] = {0};
  if (std::fgets(line, sizeof(line), pipe) == nullptr) line[0] = '\0';
  pclose(pipe);
  return std::string(line).substr(0, 32);
}
#endif

// DFTT image #6 (FAT16, files deleted on Windows XP). Unfragmented files come
// back whole. The fragmented ones come out as the free-cluster rule makes
// them: every cluster of the image's files is free after the deletions, so
// the run from a fragmented file's first cluster takes the neighbouring
// clusters of the other deleted files; the result is the "incorrect" MD5 the
// image's notes list for a tool that copies consecutive clusters.
TEST(FatDfttTest, Image6UndeletesAsTheFreeClusterRuleDictates) {
#ifdef _WIN32
  GTEST_SKIP() << "the image is unzipped natively";
#else
  if (!test::SharedDataAvailable()) GTEST_SKIP() << "../shared/data is absent";
  const std::string dir = test::ScratchDir("fat_dftt6");
  const std::string unzip = "unzip -q -o '" + test::SharedDataPath("6-undel-fat.zip") + "' -d '" + dir + "'";
  ASSERT_EQ(std::system(unzip.c_str()), 0);
  platform::RegisterDriveImage('D', dir + "/6-undel-fat/6-fat-undel.dd");
  ASSERT_EQ(Md5Of(dir + "/6-undel-fat/6-fat-undel.dd"), "4aeb06ecd361777242ab78735d51ace6");

  CFatVolume volume;
  ASSERT_TRUE(volume.Open('D'));
  EXPECT_EQ(volume.FatType(), 16);
  auto catalogue = ScanVolume(&volume);
  ASSERT_EQ(catalogue->result, 0u);

  std::map<std::string, const CFileEntry*> files;
  for (const auto& entry : catalogue->folders.Entries()) {
    for (TreeItem item : entry.second->TreeItems()) {
      std::string path;
      for (TreeItem walk = item; walk != 0; walk = catalogue->tree.GetParent(walk))
        path = *catalogue->tree.ItemText(walk) + (path.empty() ? "" : "/" + path);
      for (const CFileEntry& file : entry.second->m_files) files[path + "/" + file.m_name] = &file;
    }
  }

  struct Expected {
    const char* path;
    uint64_t size;
    const char* md5;
  };
  const Expected expected[] = {
      {"./?ING.DAT", 780, "59b20779f69ff9f0ac5fcd2c38835a79"},
      {"./?ULT1.DAT", 3801, "ffd27bd782bdce67750b6b9ee069d2ef"},
      {"./?IR1/MULT2.DAT", 1715, "59cf0e9cd107bc1e75afb7374f6e05bb"},
      // Fragmented: the consecutive free clusters, as the notes' "incorrect" sums.
      {"./?RAG1.DAT", 1584, "c4f3b9a0f17d464f4fc61b94ecf6cc21"},
      {"./?RAG2.DAT", 3873, "965370acfa85aa7e26ab04bbd45cdcae"},
      {"./?IR1/DIR2/FRAG3.DAT", 2027, "a7a14ac62f79fdea4056ed5e8bcf97ef"},
  };
  for (const Expected& want : expected) {
    SCOPED_TRACE(want.path);
    ASSERT_TRUE(files.count(want.path));
    const CFileEntry* file = files[want.path];
    EXPECT_TRUE(file->m_deleted);
    EXPECT_EQ(file->m_size, want.size);
    const std::string out = dir + "/out.bin";
    CRecoverJob job;
    StopFlag stop{false};
    job.m_pStop = &stop;
    job.m_fileDeleted = true;
    EXPECT_TRUE(volume.Recover(static_cast<uint32_t>(file->m_reference), 0, static_cast<uint32_t>(file->m_size), 0,
                               out.c_str(), false, &job));
    EXPECT_EQ(Md5Of(out), want.md5);
  }
  platform::RegisterDriveImage('D', "");
#endif
}

}  // namespace
}  // namespace restavo
