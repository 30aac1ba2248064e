/*
 * Copies the whole-disk reader's partition table, with a text per partition that says what its
 * boot sector shows. A partition whose text came back empty is shown as unreadable.
 * FormatDiskPartitions renders this as a fixed-width table under a localised header, then "(no
 * partitions)" or any warnings.
 */
#include "cli/disk_partitions.h"

#include <cstdio>
#include <utility>

#include "cli/cli_language.h"
#include "volume/whole_disk.h"

namespace restavo {
namespace cli {

bool ReadDiskPartitions(char letter, DiskPartitions* disk) {
  *disk = DiskPartitions();
  WholeDiskPartitions read;
  if (!ReadWholeDiskPartitions(letter, &read)) return false;
  disk->table = std::move(read.table);
  for (const std::string& contents : read.contents)
    disk->contents.push_back(contents.empty() ? std::string(Say("unreadable", "无法读取")) : contents);
  return true;
}

std::string FormatDiskPartitions(const DiskPartitions& disk) {
  std::string text = Say("      #   start (bytes)    size (bytes)  type                          file system\n",
                         "      #   起始（字节）     大小（字节）    类型                          文件系统\n");
  char line[256];
  for (size_t i = 0; i < disk.table.partitions.size(); ++i) {
    const PartitionEntry& p = disk.table.partitions[i];
    // The columns are padded to fixed widths. A type name longer than 28 characters pushes the
    // last column right. A line is cut at 255 characters.
    std::snprintf(line, sizeof line, "  %5u  %14llu  %14llu  %-28s  %s\n", p.index,
                  static_cast<unsigned long long>(p.byteOffset), static_cast<unsigned long long>(p.byteLength),
                  p.typeName.c_str(), i < disk.contents.size() ? disk.contents[i].c_str() : "");
    text += line;
  }
  if (disk.table.partitions.empty()) text += Say("  (no partitions)\n", "  （没有分区）\n");
  for (const std::string& warning : disk.table.warnings) text += Say("  warning: ", "  警告：") + warning + "\n";
  return text;
}

}  // namespace cli
}  // namespace restavo
