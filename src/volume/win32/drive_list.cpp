/*
 * Builds the drive picker's entries through the CDriveQueries interface. The system implementation
 * reads an environment variable once, when SystemDriveQueries first runs, and its parsed entries
 * replace volume information for the letters they name. ListLocalDrives packs each drive's letter
 * and file-system code into one item value. ResolveSelectedDrive unpacks that value and, when the
 * code is unknown, queries the volume again before giving up with a message.
 */
#include "volume/win32/drive_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/resource_strings.h"
#include "platform/user_prompt.h"
#include "volume/disk_volume.h"

namespace restavo {

namespace {

constexpr DWORD kRootsBytes = 1024;
constexpr DWORD kNameBytes = 260;
constexpr size_t kItemTextBytes = 300;

constexpr char kDriveVolumesVariable[] = "RESTAVO_DRIVE_VOLUMES";

class CSystemDriveQueries : public CDriveQueries {
 public:
  CSystemDriveQueries() {
    char text[kNameBytes * 4] = {};
    const DWORD length = GetEnvironmentVariableA(kDriveVolumesVariable, text, sizeof(text));
    // A result of 0, or one not below the buffer size, means the variable is absent or too long,
    // and no overrides are used.
    if (length > 0 && length < sizeof(text)) m_overrides = ParseDriveVolumesOverride(text);
  }
  DWORD LogicalDriveStrings(DWORD size, char* buffer) override { return GetLogicalDriveStringsA(size, buffer); }
  UINT DriveType(const char* root) override { return GetDriveTypeA(root); }
  bool VolumeInformation(const char* root, char* label, DWORD labelSize, char* fsName, DWORD fsNameSize) override {
    if (!m_overrides.empty() &&
        OverriddenVolumeInformation(m_overrides, root, label, labelSize, fsName, fsNameSize)) {
      return true;
    }
    return GetVolumeInformationA(root, label, labelSize, nullptr, nullptr, nullptr, fsName, fsNameSize) != FALSE;
  }

 private:
  std::vector<DriveVolumeOverride> m_overrides;
};

void CopyBounded(const std::string& text, char* out, DWORD outSize) {
  if (out == nullptr || outSize == 0) return;
  // At most outSize - 1 bytes are copied and then terminated, so a 5-byte buffer receives "NTFS"
  // from "NTFS-X".
  const size_t count = text.size() < outSize - 1 ? text.size() : outSize - 1;
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
}

bool SameIgnoringCase(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

CDriveQueries& SystemDriveQueries() {
  static CSystemDriveQueries queries;
  return queries;
}

// Entries are separated by ';' and shaped as a letter, '=', a label, ':' and a file-system name.
// The label may be empty but the name may not, and a later entry for a letter replaces an earlier
// one. For example, "c=Data:NTFS;D=:FAT" yields C with Data and NTFS, and D with an empty label
// and FAT.
std::vector<DriveVolumeOverride> ParseDriveVolumesOverride(const char* text) {
  std::vector<DriveVolumeOverride> overrides;
  if (text == nullptr) return overrides;
  const std::string all(text);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    const std::string entry = all.substr(start, end - start);
    // Searching from index 2 lets a colon right after '=' end an empty label.
    const size_t colon = entry.find(':', 2);
    if (entry.size() >= 3 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == '=' &&
        colon != std::string::npos && colon + 1 < entry.size()) {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
      DriveVolumeOverride value{letter, entry.substr(2, colon - 2), entry.substr(colon + 1)};
      bool replaced = false;
      for (DriveVolumeOverride& known : overrides) {
        if (known.letter == letter) {
          known = value;
          replaced = true;
        }
      }
      if (!replaced) overrides.push_back(value);
    }
    // When end was the string's size, start passes it and the loop ends; a trailing ';' only adds
    // an empty entry, which is skipped.
    start = end + 1;
  }
  return overrides;
}

bool OverriddenVolumeInformation(const std::vector<DriveVolumeOverride>& overrides, const char* root, char* label,
                                 DWORD labelSize, char* fsName, DWORD fsNameSize) {
  if (root == nullptr || root[0] == '\0') return false;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
  for (const DriveVolumeOverride& known : overrides) {
    if (known.letter != letter) continue;
    CopyBounded(known.label, label, labelSize);
    CopyBounded(known.fsName, fsName, fsNameSize);
    return true;
  }
  return false;
}

int32_t FsTypeFromName(const char* fsName) {
  // Any name beginning with FAT, such as FAT32, counts as FAT, while exFAT must match exactly.
  if (std::strlen(fsName) == 4 && SameIgnoringCase(fsName, "NTFS", 4)) return kFsNtfs;
  if (std::strlen(fsName) == 5 && SameIgnoringCase(fsName, "exFAT", 5)) return kFsExfat;
  if (std::strlen(fsName) >= 3 && SameIgnoringCase(fsName, "FAT", 3)) return kFsFat;
  return kFsNone;
}

std::vector<DriveListItem> ListLocalDrives(CDriveQueries& queries) {
  std::vector<DriveListItem> items;
  char roots[kRootsBytes + 2] = {};
  const DWORD length = queries.LogicalDriveStrings(kRootsBytes, roots);
  // A return above the buffer size is the size needed, so a list that does not fit gives no items.
  // The two spare zero bytes keep the list double-terminated.
  if (length == 0 || length > kRootsBytes) return items;
  for (const char* root = roots; *root != '\0' && root < roots + length; root += std::strlen(root) + 1) {
    const UINT type = queries.DriveType(root);
    if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED && type != DRIVE_RAMDISK) continue;
    char label[kNameBytes] = {};
    char fsName[kNameBytes] = {};
    int32_t fsType = kFsNone;
    if (queries.VolumeInformation(root, label, kNameBytes, fsName, kNameBytes)) {
      label[kNameBytes - 1] = '\0';
      fsName[kNameBytes - 1] = '\0';
      fsType = FsTypeFromName(fsName);
    } else {
      label[0] = '\0';
      // A drive whose volume information cannot be read is shown as REMOVABLE with no file-system
      // code, leaving ResolveSelectedDrive to ask again.
      std::strcpy(fsName, "REMOVABLE");
    }
    if (label[0] == '\0') std::strcpy(label, "Local Disk");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    char text[kItemTextBytes];
    std::snprintf(text, sizeof(text), " %s (%c:) : %s", label, letter, fsName);
    // The item data holds the upper-case letter in the low byte and the file-system code in the
    // next byte: drive E gives 0x45 plus the code times 256.
    items.push_back(DriveListItem{text, static_cast<DWORD>(static_cast<unsigned char>(letter)) +
                                            static_cast<DWORD>(fsType) * 256,
                                  type == DRIVE_REMOVABLE ? kDriveImageRemovable : kDriveImageFixed});
  }
  return items;
}

bool ResolveSelectedDrive(DWORD itemData, CDriveQueries& queries, char* letter, int32_t* fsType) {
  *letter = static_cast<char>(itemData & 0xFF);
  *fsType = static_cast<int32_t>((itemData >> 8) & 0xFF);
  // A stored code for a supported system is used as it is, without querying the drive again.
  if (*fsType == kFsFat || *fsType == kFsNtfs || *fsType == kFsExfat) return true;
  const char root[4] = {*letter, ':', '\\', '\0'};
  char label[kNameBytes] = {};
  char fsName[kNameBytes] = {};
  if (queries.VolumeInformation(root, label, kNameBytes, fsName, kNameBytes)) {
    fsName[kNameBytes - 1] = '\0';
    const int32_t found = FsTypeFromName(fsName);
    if (found != kFsNone) {
      *fsType = found;
      return true;
    }
  }
  // Neither the stored code nor a fresh query names a supported file system, so the user is told
  // and false is returned.
  const std::string text = LoadResString(IDS_FS_NOT_SUPPORTED);
  UserPrompt().ShowMessage(text.c_str(), nullptr, MB_ICONERROR | MB_OK);
  return false;
}

}  // namespace restavo
