// The partition table of a whole-disk source, read through the drive letter
// the source stands behind, with what each partition's boot sector shows;
// and its listing for people choosing one.
#pragma once

#include <string>
#include <vector>

#include "volume/partition_table.h"

namespace restavo {
namespace cli {

struct DiskPartitions {
  PartitionTable table;
  std::vector<std::string> contents;  // per partition: "FAT16", "NTFS", "unrecognised", "unreadable"
};

// Reads the table of the whole image behind `letter`. False when the source
// cannot be opened or holds no MBR or GPT.
bool ReadDiskPartitions(char letter, DiskPartitions* disk);

// The table as aligned lines (index, start and size in bytes, type, what the
// boot sector shows), then any warnings, each line ending in "\n".
std::string FormatDiskPartitions(const DiskPartitions& disk);

}  // namespace cli
}  // namespace restavo
