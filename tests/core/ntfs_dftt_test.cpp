// The public NTFS undelete image (DFTT #7): every file of its table, the
// alternate data stream included, comes out with the published MD5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "platform/raw_device.h"

namespace restavo {
namespace {

using namespace ntfstest;

// The image is registered under this drive letter, and the test registers an empty path under it
// again at the end.
constexpr char kLetter = 'D';

// Unpacks the image into the build tree; empty when that cannot be done here.
std::string UnpackDftt7() {
#ifdef _WIN32
  // An empty path here makes the test skip on Windows, where no unpacking is attempted.
  return std::string();
#else
  // The archive is unpacked with the unzip command, which overwrites earlier copies; any non-zero
  // exit status yields an empty path.
  const std::string dir = test::ScratchDir("ntfs-dftt7");
  const std::string command = "unzip -q -o '" + test::SharedDataPath("7-undel-ntfs.zip") + "' -d '" + dir + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  return dir + "/7-undel-ntfs/7-ntfs-undel.dd";
#endif
}

// Looks up the folder by its id and scans its files for an exact name match, returning the first
// match, or null when either the folder or the name is absent.
const CFileEntry* FindFile(CFolderMap& folders, uint32_t folderId, const std::string& name) {
  CFolderEntry* folder = folders.Find(folderId);
  if (folder == nullptr) return nullptr;
  for (const CFileEntry& file : folder->m_files)
    if (file.m_name == name) return &file;
  return nullptr;
}

TEST(NtfsDftt7, EveryListedFileIsRecoveredWithItsMd5) {
  // Without the shared data folder the test is skipped rather than failed.
  if (!test::SharedDataAvailable()) GTEST_SKIP() << "../shared/data is not here";
  const std::string image = UnpackDftt7();
#ifdef _WIN32
  if (image.empty()) GTEST_SKIP() << "the image cannot be unpacked on this platform";
#else
  // Off Windows, a present archive that cannot be unpacked is a failure, not a skip.
  ASSERT_FALSE(image.empty()) << "../shared/data is here but 7-undel-ntfs.zip could not be unpacked";
#endif
  platform::SetCatalogueCodePage("UTF-8");
  // Registering the image file under the letter lets Open read it as if it were a drive.
  platform::RegisterDriveImage(kLetter, image);
  CNtfsVolume volume;
  ASSERT_TRUE(volume.Open(kLetter));
  ScannedCatalogue catalogue;
  catalogue.Scan(volume);
  ASSERT_EQ(catalogue.result, 0u);
  const std::string listing = catalogue.Listing();
  // The deleted folders keep their place; dir3's record now holds res1.dat,
  // so sing2.dat stays in the placeholder named after that record.
  for (const char* line : {"./dir1/ [3] #33\n", "./dir1/dir2/ [3] #34\n", "$$folder_37/ [3] #37\n",
                           "./dir1/dir2/frag3.dat 2027 deleted #35\n", "$$folder_37/sing2.dat 1005 deleted #38\n",
                           "./res1.dat 101 deleted #37\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line << listing;

  struct Expected {
    uint32_t folder;
    const char* name;
    // When set, the stream is read from the output path with this suffix appended, e.g.
    // "mult1.dat:ADS".
    const char* stream;  // or null
    const char* md5;
  };
  // Folder 5 is the root's record number, as in the listings, and 33 and 34 are dir1 and dir2; 37
  // is the placeholder folder.
  const Expected table[] = {
      {5, "res1.dat", nullptr, "9036637712b491904cd0bfbdbe648453"},
      {5, "sing1.dat", nullptr, "59b20779f69ff9f0ac5fcd2c38835a79"},
      {5, "mult1.dat", nullptr, "ffd27bd782bdce67750b6b9ee069d2ef"},
      {5, "mult1.dat", ":ADS", "ba1b9eedb1c091ddca253d35dde8f616"},
      {5, "frag1.dat", nullptr, "7a3bc5b763bef201202108f4ba128149"},
      {5, "frag2.dat", nullptr, "0e80ab84ef0087e60dfc67b88a1cf13e"},
      {33, "mult2.dat", nullptr, "59cf0e9cd107bc1e75afb7374f6e05bb"},
      {34, "frag3.dat", nullptr, "21121699487f3fbbdb9a4b3391b6d3e0"},
      {37, "sing2.dat", nullptr, "c229626f6a71b167ad7e50c4f2fccdb1"},
  };
  const uint64_t feb29 = 127224864000000000ull;  // 2004-02-29 00:00 UTC
  // One day in 100-nanosecond ticks: 24 * 3600 * 10^7 = 864000000000.
  const uint64_t day = 864000000000ull;
  for (const Expected& e : table) {
    SCOPED_TRACE(std::string(e.name) + (e.stream != nullptr ? e.stream : ""));
    const CFileEntry* file = FindFile(catalogue.folders, e.folder, e.name);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->m_deleted);
    // Joins the two FILETIME halves into one 64-bit tick count.
    const uint64_t modified =
        (static_cast<uint64_t>(file->m_modificationTime.dwHighDateTime) << 32) | file->m_modificationTime.dwLowDateTime;
    // Together with the next check, the time must lie in [feb29 - day, feb29 + 2 days), so a shift
    // of up to a day either way still passes.
    EXPECT_GE(modified + day, feb29);
    EXPECT_LT(modified, feb29 + 2 * day);
    const std::string out = test::ScratchFile("ntfs-dftt7-out", e.name);
    // The 64-bit reference is split into its low and high 32-bit halves, and streams are requested
    // only for the named-stream row.
    ASSERT_TRUE(volume.Recover(static_cast<uint32_t>(file->m_reference), static_cast<uint32_t>(file->m_reference >> 32),
                               0, 0, out.c_str(), e.stream != nullptr, nullptr));
    EXPECT_EQ(Md5Hex(ReadBytes(e.stream != nullptr ? out + e.stream : out)), e.md5);
  }
  // Runs only when every assertion before it passed; TearDown is not used in this test.
  platform::RegisterDriveImage(kLetter, "");
}

}  // namespace
}  // namespace restavo
