// A disk image as the drive list offers it: read through a drive letter of
// its own (the raw reader restavo-cli uses for an image, read only), either
// as the volume that starts at its first byte or as one partition of the
// whole disk it holds, and checked before it is listed: a file that holds no
// volume the engines read, or less of one than its boot sector claims, is
// refused with a reason instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "volume/whole_disk.h"

namespace restavo {

struct ImageVolume {
  std::string path;
  uint32_t partition = 0;  // from 1 as the partition listing numbers them; 0: the image is the volume
  char letter = 0;         // the drive letter it is read through for the rest of the session
  int32_t fsType = 0;      // FsType
  std::string fsName;      // what the boot sector shows: "FAT16", "NTFS", ...
};

enum class ImageProblem {
  kNone,
  kCancelled,        // the user chose no partition
  kNoLetter,         // every drive letter is taken
  kUnreadable,       // the file cannot be opened or its first sector read
  kUnrecognised,     // no FAT, exFAT or NTFS volume, and no partition table leading to one
  kTruncated,        // the file ends before the end its boot sector claims
  kNoSuchPartition,  // a remembered partition the table no longer has
};

// Picks one partition of a whole disk: its number (from 1), or 0 for none.
using PartitionChooser = std::function<uint32_t(const WholeDiskPartitions& disk)>;

// Opens `path` on a free drive letter. `partition` 0 reads the volume at the
// image's start or, when there is none and the image holds an MBR or GPT
// table, the partition `choose` picks; a number reads that partition at
// once. On success *volume describes the entry and the letter stays
// registered; on failure nothing stays registered.
ImageProblem OpenImageVolume(const std::string& path, uint32_t partition, const PartitionChooser& choose,
                             ImageVolume* volume);

// Ends the registration of an opened image's letter.
void CloseImageVolume(const ImageVolume& volume);

// The string the user is shown for `problem`; 0 for none or a cancel.
unsigned ImageProblemMessage(ImageProblem problem);

// The drive list's text of an opened image: "disk.dd : FAT16", "disk.dd #2 : NTFS".
std::string ImageEntryText(const ImageVolume& volume);

}  // namespace restavo
