// A boot sector that claims more sectors than its image or device holds: the
// file system's end lies beyond the data, so its listing cannot be whole
// (a truncated dd copy, or a boot sector saved on its own).
#pragma once

#include <cstdint>

namespace restavo {

// The bytes the boot sector says the volume's data reach (FAT: the end of
// its last cluster; NTFS: its sector count), 0 when it says nothing usable.
uint64_t ClaimedVolumeBytes(const uint8_t* bootSector);

// The bytes of the image file or disk that stands behind `letter` (the whole
// image, also when the letter shows one partition of it); 0 when unknown (a
// system drive).
uint64_t ImageVolumeBytes(char letter);

// The bytes of that image the letter shows: from its window's start to the
// window's end or the image's, whichever comes first; 0 when unknown.
uint64_t ImageWindowBytes(char letter);

}  // namespace restavo
