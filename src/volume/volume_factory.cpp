#include "volume/volume_factory.h"

#include <cstring>
#include <new>

#include "fat/fat_volume.h"
#include "ntfs/ntfs_volume.h"

namespace restavo {

CDiskVolume* CreateVolume(int fsType) {
  switch (fsType) {
    case kFsNtfs:
      return new (std::nothrow) CNtfsVolume();
    case kFsFat:
      return new (std::nothrow) CFatVolume();
    default:
      return nullptr;
  }
}

FsType DetectFileSystem(const uint8_t* sector512) {
  if (sector512 == nullptr) return kFsNone;
  if (std::memcmp(sector512 + 3, "NTFS    ", 8) == 0) return kFsNtfs;
  if (IsAcceptableFatBootSector(sector512)) return kFsFat;
  return kFsNone;
}

}  // namespace restavo
