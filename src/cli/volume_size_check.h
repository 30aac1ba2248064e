// A boot sector that claims more sectors than its image or device holds: the
// file system's end lies beyond the data, so its listing cannot be whole
// (a truncated dd copy, or a boot sector saved on its own).
#pragma once

#include <cstdint>
#include <string>

namespace restavo {
namespace cli {

// The bytes the boot sector says the volume's data reach (FAT: the end of
// its last cluster; NTFS: its sector count), 0 when it says nothing usable.
uint64_t ClaimedVolumeBytes(const uint8_t* bootSector);

// The bytes `source` holds (an image file or a block device), 0 when unknown.
uint64_t SourceBytes(const std::string& source);

}  // namespace cli
}  // namespace restavo
