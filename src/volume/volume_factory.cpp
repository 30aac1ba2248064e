/*
 * Maps file-system codes to newly allocated volume engines, and a boot sector to the type its
 * contents show. DescribeBootSector builds on DetectFileSystem, adding the FAT width from the
 * derived geometry.
 */
#include "volume/volume_factory.h"

#include <cstring>
#include <new>

#include "exfat/exfat_volume.h"
#include "fat/fat_volume.h"
#include "ntfs/ntfs_volume.h"

namespace restavo {

CDiskVolume* CreateVolume(int fsType) {
  switch (fsType) {
    case kFsNtfs:
      // Nothrow new makes an allocation failure return null as well.
      return new (std::nothrow) CNtfsVolume();
    case kFsFat:
      return new (std::nothrow) CFatVolume();
    case kFsExfat:
      return new (std::nothrow) CExfatVolume();
    default:
      return nullptr;
  }
}

FsType DetectFileSystem(const uint8_t* sector512) {
  if (sector512 == nullptr) return kFsNone;
  if (std::memcmp(sector512 + 3, "NTFS    ", 8) == 0) return kFsNtfs;
  if (IsAcceptableExfatBootSector(sector512)) return kFsExfat;
  if (IsAcceptableFatBootSector(sector512)) return kFsFat;
  return kFsNone;
}

const char* DescribeBootSector(const uint8_t* sector512) {
  switch (DetectFileSystem(sector512)) {
    case kFsNtfs:
      return "NTFS";
    case kFsExfat:
      return "exFAT";
    case kFsFat: {
      FatGeometry geometry;
      DeriveFatGeometry(sector512, &geometry);
      // Any FAT type other than 12 or 16 is reported as FAT32.
      return geometry.fatType == 12 ? "FAT12" : geometry.fatType == 16 ? "FAT16" : "FAT32";
    }
    default:
      return "unrecognised";
  }
}

}  // namespace restavo
