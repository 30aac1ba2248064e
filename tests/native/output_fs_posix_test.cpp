// The native output adapter: what differs from Windows and must not harm.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/file_entry.h"
#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "operations/recover_job.h"
#include "volume/disk_volume.h"
#include "output/file_system_helpers.h"
#include "platform/output_fs.h"
#include "platform/raw_device.h"
#include "support/test_paths.h"

namespace restavo {
namespace {

// Builds a tree holding only two symbolic links, one to a read-only file and one to a folder with
// a file inside, all outside the tree. RemoveFolderTree must unlink the links rather than follow
// them: the tree goes, and both targets keep their bytes.
TEST(OutputFsPosixTest, RemovingATreeNeverTouchesWhatALinkPointsTo) {
  const std::string root = test::FreshDir("output_fs_posix_links");
  const std::string outside = root + "/outside.txt";
  const std::string outsideDir = root + "/outside-dir";
  test::WriteText(outside, "precious");
  // The read-only mode makes the target itself a check: if removal had followed the link and
  // loosened the mode to delete, the check of mode 0444 at the end would fail.
  ASSERT_EQ(chmod(outside.c_str(), 0444), 0);
  ASSERT_EQ(mkdir(outsideDir.c_str(), 0755), 0);
  test::WriteText(outsideDir + "/inner.txt", "also precious");
  const std::string tree = root + "/tree";
  ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/file-link").c_str()), 0);
  ASSERT_EQ(symlink(outsideDir.c_str(), (tree + "/dir-link").c_str()), 0);

  EXPECT_TRUE(RemoveFolderTree(tree.c_str()));
  EXPECT_FALSE(test::Exists(tree));
  EXPECT_EQ(test::ReadText(outside), "precious");
  EXPECT_EQ(test::ReadText(outsideDir + "/inner.txt"), "also precious");
  struct stat info;
  ASSERT_EQ(stat(outside.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
}

// Each case adds a count of 100 ns ticks to the FILETIME of a whole Unix second. The file's
// st_mtim must then show that second and ticks times 100 nanoseconds; for example, 1234567 ticks
// gives 123456700 ns. The negative case covers a time before 1970.
TEST(OutputFsPosixTest, LastWriteTimeIsSetToTheHundredNanosecond) {
  struct Case {
    int64_t seconds;
    uint32_t ticks;  // 100 ns units past the second
  } cases[] = {
      {1577934245, 1234567},
      {0, 0},
      {-315619200, 5000000},  // 1960-01-01 and a half second
  };
  const std::string path = test::ScratchFile("output_fs_posix_times", "f.bin");
  test::WriteText(path, "x");
  for (const Case& c : cases) {
    FILETIME time = test::FileTimeFromUnix(c.seconds);
    // Joining the two 32-bit halves into one 64-bit count before adding lets a carry out of the
    // low half reach the high half; the sum is then split back into the halves.
    const uint64_t value = ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) + c.ticks;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    // The file is opened, stamped and closed on each pass, and stat runs only after the close, so
    // each case reads the time that was set, not a later write's.
    const platform::OutputFile file = platform::OpenExistingForWrite(path.c_str());
    ASSERT_NE(file, platform::kNoFile);
    EXPECT_TRUE(platform::SetOutputFileTimes(file, &time, &time));
    platform::CloseOutput(file);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(static_cast<int64_t>(info.st_mtim.tv_sec), c.seconds);
    EXPECT_EQ(info.st_mtim.tv_nsec, static_cast<long>(c.ticks) * 100);
  }
}

// "\\sub\\" must create a folder named sub, not a name with backslashes in it. ":stream" must stay
// part of the file name, so the bytes land in a plain file "a.txt:stream" that the slash path
// reads back.
TEST(OutputFsPosixTest, BackslashesSeparateAndAColonIsAnOrdinaryCharacter) {
  const std::string root = test::FreshDir("output_fs_posix_separators");
  ASSERT_TRUE(platform::CreateFolder((root + "\\sub\\").c_str()));
  const platform::OutputFile file = platform::CreateOutputFile((root + "\\sub\\a.txt:stream").c_str());
  ASSERT_NE(file, platform::kNoFile);
  EXPECT_TRUE(platform::WriteOutput(file, "abc", 3));
  platform::CloseOutput(file);
  EXPECT_EQ(test::ReadText(root + "/sub/a.txt:stream"), "abc");
}

// Creating replaces what a file held, as CREATE_ALWAYS does; an empty file
// stays empty.
TEST(OutputFsPosixTest, CreatingEmptiesAnExistingFile) {
  const std::string root = test::FreshDir("output_fs_posix_create");
  // The empty earlier content covers creating over a zero-length file as well as over one with
  // bytes.
  for (const char* before : {"old bytes that must go", ""}) {
    SCOPED_TRACE(before);
    test::WriteText(root + "/f", before);
    // The name is written with a backslash and read back with a slash, so both must reach the same
    // file.
    const platform::OutputFile file = platform::CreateOutputFile((root + "\\f").c_str());
    ASSERT_NE(file, platform::kNoFile);
    EXPECT_TRUE(platform::WriteOutput(file, "new", 3));
    platform::CloseOutput(file);
    EXPECT_EQ(test::ReadText(root + "/f"), "new");
  }
}

// The image being read is never an output, whatever path names it.
TEST(OutputFsPosixTest, TheSourceBeingReadIsNeverCreatedOver) {
  // A hard link and a "/./" spelling both name the same file as the registered image.
  // CreateOutputFile must refuse all three names with kNoFile, and the image keeps its bytes
  // afterwards.
  const std::string root = test::FreshDir("output_fs_posix_source");
  test::WriteText(root + "/disk.img", "volume bytes");
  ASSERT_EQ(link((root + "/disk.img").c_str(), (root + "/other-name").c_str()), 0);
  platform::RegisterDriveImage('Q', root + "/disk.img");
  for (const std::string& path : {root + "/disk.img", root + "/other-name", root + "/./disk.img"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(platform::CreateOutputFile(path.c_str()), platform::kNoFile);
  }
  platform::RegisterDriveImage('Q', "");
  EXPECT_EQ(test::ReadText(root + "/disk.img"), "volume bytes");
}

// What stands under a name, as the existence probe sees it: a link counts as
// what it points to, and a dangling one is still in the way.
TEST(OutputFsPosixTest, AttributesOfWhatStandsUnderAName) {
  // Expected values: a link reports what it points to, so the folder link is a directory, and a
  // dangling link still reports kAttributeNormal because a name is taken. Mode 0444 maps to
  // read-only, and a missing name gives kInvalidFileAttributes.
  const std::string root = test::FreshDir("output_fs_posix_attributes");
  test::WriteText(root + "/file", "x");
  test::WriteText(root + "/read-only", "x");
  ASSERT_EQ(chmod((root + "/read-only").c_str(), 0444), 0);
  ASSERT_EQ(mkdir((root + "/folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink((root + "/folder").c_str(), (root + "/folder-link").c_str()), 0);
  ASSERT_EQ(symlink((root + "/file").c_str(), (root + "/file-link").c_str()), 0);
  ASSERT_EQ(symlink((root + "/nowhere").c_str(), (root + "/dangling").c_str()), 0);
  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"missing", platform::kInvalidFileAttributes},
      {"file", platform::kAttributeNormal},
      {"read-only", platform::kAttributeReadOnly},
      {"folder", platform::kAttributeDirectory},
      {"folder-link", platform::kAttributeDirectory},
      {"file-link", platform::kAttributeNormal},
      {"dangling", platform::kAttributeNormal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::GetAttributes((root + "\\" + c.name).c_str()), c.attributes) << c.name;
}

// The "\\*.*" pattern lists the whole folder, and the expected order puts "." and ".." before the
// real entry. A pattern in a folder that does not exist gives a null handle instead of an empty
// listing.
TEST(OutputFsPosixTest, ListingStartsWithTheDotEntries) {
  const std::string root = test::FreshDir("output_fs_posix_find");
  test::WriteText(root + "/one", "1");
  platform::FindEntry entry;
  platform::FindHandle find = platform::FindFirst((root + "\\*.*").c_str(), &entry);
  ASSERT_NE(find, nullptr);
  std::vector<std::string> names{entry.name};
  while (platform::FindNext(find, &entry)) names.push_back(entry.name);
  platform::FindClose(find);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one"}));
  EXPECT_EQ(platform::FindFirst((root + "/missing/*.*").c_str(), &entry), nullptr);
}

// Writes the file and, as the NTFS engine does natively, a stream beside it.
class CStreamVolume : public CDiskVolume {
 public:
  // Creates or empties the file at path, writes text and closes it. It returns false if the create
  // or the write fails, and it closes the handle whenever the create succeeded.
  static bool Write(const std::string& path, const std::string& text) {
    const platform::OutputFile file = platform::CreateOutputFile(path.c_str());
    if (file == platform::kNoFile) return false;
    const bool written = platform::WriteOutput(file, text.data(), static_cast<uint32_t>(text.size()));
    platform::CloseOutput(file);
    return written;
  }

  // A failing stream deletes the file, as the NTFS engine does.
  bool m_fail = false;
  // Ignores the numeric arguments and writes "main" at outputPath. With streams it also writes
  // "stream" beside it under ":ADS" and records that path in job->m_outputStreams, which is how
  // the caller learns which stream files this copy made. With m_fail set, the streams are already
  // written when the main file is deleted and false is returned.
  bool Recover(uint32_t, uint32_t, uint32_t, uint32_t, const char* outputPath, bool streams,
               CRecoverJob* job) override {
    if (!Write(outputPath, "main")) return false;
    if (streams) {
      const std::string stream = std::string(outputPath) + ":ADS";
      if (!Write(stream, "stream")) return false;
      job->m_outputStreams.push_back(stream);
    }
    if (m_fail) platform::DeleteOutputFile(outputPath);
    return !m_fail;
  }
};

// Recovers a.bin with streams through CFileEntry::RecoverFile. The entry's modification time must
// reach both a.bin and its recorded stream file. other.bin:ADS, made beforehand and never
// recorded, keeps its own time.
TEST(OutputFsPosixTest, StreamFilesGetTheTimesOfTheirFile) {
  test::CScriptedPrompt prompt;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_fs_posix_streams");
  test::WriteText(dir + "/other.bin:ADS", "someone else's");
  CFileEntry file(1, 0, 0, "a.bin", 4, 0);
  const FILETIME modified = test::FileTimeFromUnix(1577934245);
  file.SetModificationTime(modified.dwLowDateTime, modified.dwHighDateTime);
  CStreamVolume volume;
  CRecoverJob job;
  bool cancel = false;
  ASSERT_TRUE(file.RecoverFile((dir + "/").c_str(), &volume, true, &cancel, &job));
  EXPECT_EQ(test::ModificationSeconds(dir + "/a.bin"), 1577934245);
  EXPECT_EQ(test::ModificationSeconds(dir + "/a.bin:ADS"), 1577934245);
  EXPECT_NE(test::ModificationSeconds(dir + "/other.bin:ADS"), 1577934245);

  // A file its engine deleted after a failed stream takes its stream files
  // with it, and only those this copy made.
  test::WriteText(dir + "/b.bin:OLD", "kept");
  // b.bin:OLD exists before this recovery and is not in m_outputStreams. When the engine fails and
  // deletes b.bin, b.bin:ADS must go with it and b.bin:OLD must stay.
  CFileEntry failing(2, 0, 0, "b.bin", 4, 0);
  volume.m_fail = true;
  EXPECT_FALSE(failing.RecoverFile((dir + "/").c_str(), &volume, true, &cancel, &job));
  EXPECT_FALSE(test::Exists(dir + "/b.bin"));
  EXPECT_FALSE(test::Exists(dir + "/b.bin:ADS"));
  EXPECT_EQ(test::ReadText(dir + "/b.bin:OLD"), "kept");
}

// The scripted prompt answers yes to the overwrite question. For a link to a live file and for a
// dangling link, the recovered copy replaces the link itself. lstat then shows a regular file, the
// live target keeps "precious", and the dangling link's target is never created.
TEST(OutputFsPosixTest, ALinkInPlaceOfAnOutputFileIsNeverWrittenThrough) {
  test::CScriptedPrompt prompt;
  prompt.m_yesNoAnswer = IDYES;
  test::CPromptScope scope(&prompt);
  const std::string dir = test::FreshDir("output_fs_posix_link_target");
  const std::string target = dir + "/target.txt";
  test::WriteText(target, "precious");
  ASSERT_EQ(mkdir((dir + "/out").c_str(), 0755), 0);
  ASSERT_EQ(symlink(target.c_str(), (dir + "/out/live.bin").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/nowhere.txt").c_str(), (dir + "/out/dangling.bin").c_str()), 0);
  CStreamVolume volume;
  CRecoverJob job;
  bool cancel = false;
  for (const char* name : {"live.bin", "dangling.bin"}) {
    prompt.m_messages.clear();
    CFileEntry file(1, 0, 0, name, 4, 0);
    // The copy is written beside it and takes the link's place: the link goes, its target stays.
    EXPECT_TRUE(file.RecoverFile((dir + "/out/").c_str(), &volume, false, &cancel, &job)) << name;
    ASSERT_FALSE(prompt.m_messages.empty()) << name;  // asked before overwriting
    // The low four bits of message-box flags hold the button set, so this checks that the question
    // offered Yes and No.
    EXPECT_EQ(prompt.m_messages[0].flags & 0x0Fu, static_cast<UINT>(MB_YESNO)) << name;
    struct stat info;
    ASSERT_EQ(lstat((dir + "/out/" + name).c_str(), &info), 0) << name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
  }
  EXPECT_EQ(test::ReadText(target), "precious");
  EXPECT_FALSE(test::Exists(dir + "/nowhere.txt"));
}

// Every output call must accept kNoFile: the write and the time setting return false, and the
// close returns without effect.
TEST(OutputFsPosixTest, WritingToNoFileFailsInsteadOfCrashing) {
  EXPECT_FALSE(platform::WriteOutput(platform::kNoFile, "x", 1));
  EXPECT_FALSE(platform::SetOutputFileTimes(platform::kNoFile, nullptr, nullptr));
  platform::CloseOutput(platform::kNoFile);
}

}  // namespace
}  // namespace restavo
