// The volume factory: the engine object for a file-system type code, and the
// detection the command line uses when it is given an image instead of a
// drive the system has already named.
#pragma once

#include <cstdint>

#include "volume/disk_volume.h"

namespace restavo {

// kFsNtfs makes a CNtfsVolume, kFsFat a CFatVolume, kFsExfat a CExfatVolume,
// anything else null. The object is not opened; the caller owns it and runs Open.
CDiskVolume* CreateVolume(int fsType);

// The file system a 512-byte boot sector declares, as the engines' Open would
// accept it: NTFS by its signature first, else exFAT by its signature and
// geometry, else FAT by its geometry, else kFsNone.
FsType DetectFileSystem(const uint8_t* sector512);

// What a 512-byte boot sector shows, for people: "NTFS", "exFAT", "FAT12",
// "FAT16", "FAT32", or "unrecognised".
const char* DescribeBootSector(const uint8_t* sector512);

}  // namespace restavo
