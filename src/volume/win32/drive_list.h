// The drive list's decisions, apart from the combo box that shows them: which
// local drives are listed with what text, item data and picture, and what an
// opened entry stands for once its file system is looked at again. The
// system's answers come through CDriveQueries so that they can be recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace restavo {

class CDriveQueries {
 public:
  virtual ~CDriveQueries() = default;
  // GetLogicalDriveStringsA: the roots, each terminated, then an empty one.
  virtual DWORD LogicalDriveStrings(DWORD size, char* buffer) = 0;
  // GetDriveTypeA.
  virtual UINT DriveType(const char* root) = 0;
  // GetVolumeInformationA for the label and the file-system name.
  virtual bool VolumeInformation(const char* root, char* label, DWORD labelSize, char* fsName,
                                 DWORD fsNameSize) = 0;
};

// The running system's answers. Under Wine a drive letter mapped to a disk
// image reports the Unix folder's file system, not the image's; a harness
// that maps images sets RESTAVO_DRIVE_VOLUMES (see ParseDriveVolumesOverride)
// and the letters it names answer the volume query from there. Unset, or for
// any letter not named, the system is asked as always.
CDriveQueries& SystemDriveQueries();

// One letter's stand-in answer to the volume query.
struct DriveVolumeOverride {
  char letter;  // upper case
  std::string label;
  std::string fsName;
};

// Parses "X=LABEL:FSNAME;Y=:NTFS": a letter, '=', the label (possibly empty),
// ':', the file-system name. Malformed entries are ignored; the last entry of
// a letter wins.
std::vector<DriveVolumeOverride> ParseDriveVolumesOverride(const char* text);

// The override's answer for `root`, written like GetVolumeInformationA's;
// false when `overrides` does not name the root's letter.
bool OverriddenVolumeInformation(const std::vector<DriveVolumeOverride>& overrides, const char* root, char* label,
                                 DWORD labelSize, char* fsName, DWORD fsNameSize);

// One entry of the list.
struct DriveListItem {
  std::string text;  // " label (X:) : file system"
  DWORD data;        // letter + FsType * 256
  int image;         // 0 fixed or RAM disk, 1 removable
};

constexpr int kDriveImageFixed = 0;
constexpr int kDriveImageRemovable = 1;

// The FsType a file-system name stands for: "NTFS" (any case) 2, "exFAT"
// (any case) 3, a name beginning with "FAT" (any case) 1, anything else 0.
int32_t FsTypeFromName(const char* fsName);

// The removable, fixed and RAM-disk drives in the order the system gives them.
std::vector<DriveListItem> ListLocalDrives(CDriveQueries& queries);

// The letter and file system of an entry about to be opened. An entry listed
// without a supported file system is looked at again (a medium may have been
// inserted since); when it still has none, string 61218 is shown and the
// result is false.
bool ResolveSelectedDrive(DWORD itemData, CDriveQueries& queries, char* letter, int32_t* fsType);

}  // namespace restavo
