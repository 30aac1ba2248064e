/*
 * Tests drive listing and selection against recorded system answers in place of the real queries.
 * CRecordedDrives replays roots, types and volume information, and counts each volume query.
 * CCountingPrompt takes over the global prompt while it lives, so refusals can be counted. Each
 * list item's data word keeps the letter in its low byte and the file-system kind above it;
 * ResolveSelectedDrive turns that word back into a letter and kind. The last two tests cover the
 * parser for the volume-override setting and its lookup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/resource_strings.h"
#include "platform/user_prompt.h"
#include "volume/disk_volume.h"
#include "volume/win32/drive_list.h"

namespace restavo {
namespace {

// Recorded answers of the system: drive roots with their type and volume
// information (absent: the query fails, as for a drive without a medium).
class CRecordedDrives : public CDriveQueries {
 public:
  // One drive's recorded answers. When a test looks up a root it never added, the map's operator[]
  // value-initializes a Drive, so that root reads as type 0 and unreadable.
  struct Drive {
    UINT type;
    bool readable;
    std::string label;
    std::string fsName;
  };
  // Follows the GetLogicalDriveStrings contract. Each root ends in a NUL and the list ends in one
  // more. For "C:\" and "D:\" the text is 8 bytes: a buffer under 9 gets 9 back and nothing
  // written, and a larger one gets 8 back.
  DWORD LogicalDriveStrings(DWORD size, char* buffer) override {
    std::string all;
    for (const auto& root : m_order) all += root + '\0';
    if (all.size() + 1 > size) return static_cast<DWORD>(all.size() + 1);
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    return static_cast<DWORD>(all.size());
  }
  UINT DriveType(const char* root) override { return m_drives[root].type; }
  // The counter lets a test prove that an entry already known to be supported is never queried
  // again. snprintf cuts each text to the caller's size.
  bool VolumeInformation(const char* root, char* label, DWORD labelSize, char* fsName, DWORD fsNameSize) override {
    ++m_volumeQueries;
    const Drive& drive = m_drives[root];
    if (!drive.readable) return false;
    std::snprintf(label, labelSize, "%s", drive.label.c_str());
    std::snprintf(fsName, fsNameSize, "%s", drive.fsName.c_str());
    return true;
  }
  void Add(const std::string& root, Drive drive) {
    m_order.push_back(root);
    m_drives[root] = drive;
  }
  std::vector<std::string> m_order;
  std::map<std::string, Drive> m_drives;
  int m_volumeQueries = 0;
};

// Installs itself as the global prompt on construction and puts the previous one back on
// destruction. It keeps every text, but only the last flags.
class CCountingPrompt : public CUserPrompt {
 public:
  CCountingPrompt() : m_previous(SetUserPrompt(this)) {}
  ~CCountingPrompt() override { SetUserPrompt(m_previous); }
  int ShowMessage(const char* text, const char*, UINT flags) override {
    m_texts.push_back(text);
    m_flags = flags;
    return IDOK;
  }
  // Always answers skip to a damaged-name question.
  int AskDamagedName(const char*, char*, size_t) override { return kDamagedNameSkip; }
  std::vector<std::string> m_texts;
  UINT m_flags = 0;
  CUserPrompt* m_previous;
};

TEST(DriveList, ListsLocalDrivesWithTextDataAndImage) {
  CRecordedDrives drives;
  drives.Add("a:\\", {DRIVE_REMOVABLE, false, "", ""});
  drives.Add("C:\\", {DRIVE_FIXED, true, "System", "NTFS"});
  drives.Add("D:\\", {DRIVE_CDROM, true, "CD", "CDFS"});
  drives.Add("E:\\", {DRIVE_FIXED, true, "", "FAT32"});
  drives.Add("F:\\", {DRIVE_REMOTE, true, "share", "NTFS"});
  drives.Add("G:\\", {DRIVE_RAMDISK, true, "ram", "fat"});
  drives.Add("H:\\", {DRIVE_FIXED, true, "Data", "exFAT"});
  drives.Add("I:\\", {DRIVE_REMOVABLE, true, "stick", "ntfs"});
  const std::vector<DriveListItem> items = ListLocalDrives(drives);
  struct Expected {
    const char* text;
    DWORD data;
    int image;
  };
  // The CD-ROM (D) and the remote share (F) are left out. Unreadable A shows "Local Disk" with
  // REMOVABLE where the file system goes, and a kind byte of 0. Unlabelled E also shows "Local
  // Disk". The lower-case root comes out as "A:". Removable drives take image 1, the rest image 0.
  const Expected expected[] = {
      {" Local Disk (A:) : REMOVABLE", 0x0041, 1}, {" System (C:) : NTFS", 0x0243, 0},
      {" Local Disk (E:) : FAT32", 0x0145, 0},     {" ram (G:) : fat", 0x0147, 0},
      {" Data (H:) : exFAT", 0x0348, 0},           {" stick (I:) : ntfs", 0x0249, 1},
  };
  ASSERT_EQ(items.size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].data, expected[i].data);
    EXPECT_EQ(items[i].image, expected[i].image);
  }
}

TEST(DriveList, NothingListableGivesAnEmptyList) {
  CRecordedDrives drives;
  drives.Add("D:\\", {DRIVE_CDROM, true, "CD", "CDFS"});
  drives.Add("Z:\\", {DRIVE_REMOTE, true, "net", "NTFS"});
  EXPECT_TRUE(ListLocalDrives(drives).empty());
}

TEST(DriveList, SelectedEntryIsLookedAtAgainWhenNotSupported) {
  CRecordedDrives drives;
  drives.Add("A:\\", {DRIVE_REMOVABLE, true, "", "FAT12"});  // a disk inserted since the list was filled
  drives.Add("H:\\", {DRIVE_FIXED, true, "Data", "UDF"});
  drives.Add("J:\\", {DRIVE_REMOVABLE, true, "card", "exFAT"});  // formatted since the list was filled
  CCountingPrompt prompt;
  char letter = 0;
  int32_t type = -1;

  // 0x0243 already carries a supported kind, so it resolves with no volume query.
  EXPECT_TRUE(ResolveSelectedDrive(0x0243, drives, &letter, &type));
  EXPECT_EQ(letter, 'C');
  EXPECT_EQ(type, kFsNtfs);
  EXPECT_EQ(drives.m_volumeQueries, 0);

  // 0x0041 carries kind 0, so A is queried again and its FAT12 now counts as kFsFat, with no
  // message.
  EXPECT_TRUE(ResolveSelectedDrive(0x0041, drives, &letter, &type));
  EXPECT_EQ(letter, 'A');
  EXPECT_EQ(type, kFsFat);
  EXPECT_TRUE(prompt.m_texts.empty());

  EXPECT_TRUE(ResolveSelectedDrive(0x004A, drives, &letter, &type));
  EXPECT_EQ(letter, 'J');
  EXPECT_EQ(type, kFsExfat);
  EXPECT_TRUE(prompt.m_texts.empty());

  // H's UDF is not supported, so the call fails and shows the error text with an error icon.
  EXPECT_FALSE(ResolveSelectedDrive(0x0048, drives, &letter, &type));
  ASSERT_EQ(prompt.m_texts.size(), 1u);
  EXPECT_EQ(prompt.m_texts[0], LoadResString(IDS_FS_NOT_SUPPORTED));
  EXPECT_EQ(prompt.m_flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));

  // With the medium gone, the re-query fails and a second message is shown.
  drives.m_drives["A:\\"].readable = false;  // the medium taken out again
  EXPECT_FALSE(ResolveSelectedDrive(0x0041, drives, &letter, &type));
  EXPECT_EQ(prompt.m_texts.size(), 2u);
}

// Wine's own drives: whatever it reports, every item is well formed.
TEST(DriveList, SystemDrivesAreWellFormed) {
  const std::vector<DriveListItem> items = ListLocalDrives(SystemDriveQueries());
  for (const DriveListItem& item : items) {
    SCOPED_TRACE(item.text);
    const char letter = static_cast<char>(item.data & 0xFF);
    EXPECT_GE(letter, 'A');
    EXPECT_LE(letter, 'Z');
    EXPECT_NE(item.text.find(std::string(" (") + letter + ":) : "), std::string::npos);
    EXPECT_EQ(item.text[0], ' ');
    EXPECT_LE(item.data >> 8, static_cast<DWORD>(kFsExfat));
  }
}

// The Wine harness's stand-in for the volume query: what each setting gives
// for a drive, and that an unnamed letter is left to the system.
TEST(DriveList, VolumesOverrideAnswersNamedLettersOnly) {
  struct Case {
    const char* setting;
    const char* root;
    bool answered;
    const char* label;
    const char* fsName;
  };
  // Letters match without case, and a later entry for the same letter replaces an earlier one. An
  // entry with no colon or an empty file-system name answers nothing. Keys that are not a single
  // letter are passed over, and so are empty entries, without stopping the parse.
  const Case cases[] = {
      {"X=SAMPLE:FAT;Y=:NTFS", "X:\\", true, "SAMPLE", "FAT"},
      {"X=SAMPLE:FAT;Y=:NTFS", "y:\\", true, "", "NTFS"},
      {"X=SAMPLE:FAT;Y=:NTFS", "Z:\\", false, "", ""},
      {"x=low:FAT32", "X:\\", true, "low", "FAT32"},
      {"X=A:FAT;X=B:NTFS", "X:\\", true, "B", "NTFS"},
      {"X=SAMPLE", "X:\\", false, "", ""},
      {"X=SAMPLE:", "X:\\", false, "", ""},
      {"XX=A:FAT", "X:\\", false, "", ""},
      {"=A:FAT;;1=B:FAT;Y=C:FAT", "Y:\\", true, "C", "FAT"},
      {"", "X:\\", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.root);
    const std::vector<DriveVolumeOverride> overrides = ParseDriveVolumesOverride(c.setting);
    char label[16] = "untouched";
    char fsName[16] = "untouched";
    ASSERT_EQ(OverriddenVolumeInformation(overrides, c.root, label, sizeof(label), fsName, sizeof(fsName)),
              c.answered);
    // When the override gives no answer, the system answers instead, so the buffers are not
    // checked.
    if (!c.answered) continue;
    EXPECT_STREQ(label, c.label);
    EXPECT_STREQ(fsName, c.fsName);
  }
}

TEST(DriveList, VolumesOverrideTruncatesToTheCallersBuffers) {
  const std::vector<DriveVolumeOverride> overrides = ParseDriveVolumesOverride("X=A_LONG_LABEL:NTFS");
  // A size-5 buffer holds four characters plus the terminator, so "A_LONG_LABEL" becomes "A_LO"
  // and "NTFS" in 3 bytes becomes "NT".
  char label[5];
  char fsName[3];
  ASSERT_TRUE(OverriddenVolumeInformation(overrides, "X:\\", label, sizeof(label), fsName, sizeof(fsName)));
  EXPECT_STREQ(label, "A_LO");
  EXPECT_STREQ(fsName, "NT");
}

}  // namespace
}  // namespace restavo
