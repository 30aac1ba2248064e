// The partition table of a whole-disk image or device, read through the drive
// letter it stands behind, with what each partition's boot sector shows: the
// one reading behind the command line's partition listing and the window's
// partition choice.
#pragma once

#include <string>
#include <vector>

#include "volume/partition_table.h"

namespace restavo {

struct WholeDiskPartitions {
  PartitionTable table;
  // Per partition: what its boot sector shows ("FAT16", "NTFS",
  // "unrecognised"), empty when it could not be read.
  std::vector<std::string> contents;
};

// Reads the table of the whole image behind `letter`. False when the source
// cannot be opened or holds no MBR or GPT.
bool ReadWholeDiskPartitions(char letter, WholeDiskPartitions* disk);

}  // namespace restavo
