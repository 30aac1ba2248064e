/*
 * Opens a disk image file on a spare drive letter and checks it before it is offered.
 * OpenImageVolume picks the letter, registers the whole file on it and hands over to OpenOnLetter.
 * That probes the start of the image and, when no volume is found there, reads the partition
 * table, asks the chooser and re-registers the letter with a byte window over the chosen partition
 * before probing again. Any problem undoes the registration, so a letter stays bound to a file
 * only on success.
 */
#include "app/open_image.h"

#include <windows.h>

#include <vector>

#include "app/app_strings.h"
#include "operations/scan_run.h"
#include "platform/raw_device.h"
#include "volume/volume_factory.h"
#include "volume/volume_size_check.h"

namespace restavo {

namespace {

// From Z: down, a letter the system does not use and no image stands behind.
char FreeLetter() {
  const DWORD inUse = ::GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    // Bit 0 of the mask is A:, so Z: is bit 25, and a set bit means the letter is in use.
    if ((inUse >> (letter - 'A')) & 1u) continue;
    if (platform::RegisteredDriveImage(letter).empty()) return letter;
  }
  // Only D: to Z: are tried; 0 when all of them are taken or hold an image.
  return 0;
}

// The volume the letter shows now: its file system as the engines would take
// it, checked against what the file really holds.
ImageProblem ProbeVolume(char letter, ImageVolume* volume) {
  CDiskVolume probe;
  if (!probe.Open(letter)) return ImageProblem::kUnreadable;
  // At least 512 bytes, even when the device reports a smaller sector.
  std::vector<uint8_t> sector(probe.BytesPerSector() < 512 ? 512 : probe.BytesPerSector());
  uint32_t error = 0;
  if (probe.ReadSectors(0, sector.data(), &error, 1) != 1) return ImageProblem::kUnreadable;
  const FsType fsType = DetectFileSystem(sector.data());
  if (fsType == kFsNone) return ImageProblem::kUnrecognised;
  const uint64_t claimed = ClaimedVolumeBytes(sector.data());
  // A boot sector that claims more bytes than the letter's window exposes marks the file as cut
  // short.
  if (claimed > ImageWindowBytes(letter)) return ImageProblem::kTruncated;
  // The engine itself must accept it, as it will when F5 opens it.
  CDiskVolume* engine = nullptr;
  const OpenVolumeResult opened = MakeAndOpenVolume(fsType, letter, &engine);
  // The engine instance is only a test and is discarded whichever way the open went.
  delete engine;
  if (opened != OpenVolumeResult::opened) return ImageProblem::kUnrecognised;
  volume->fsType = fsType;
  volume->fsName = DescribeBootSector(sector.data());
  return ImageProblem::kNone;
}

ImageProblem OpenOnLetter(const std::string& path, uint32_t partition, const PartitionChooser& choose,
                          ImageVolume* volume) {
  const char letter = volume->letter;
  if (partition == 0) {
    const ImageProblem whole = ProbeVolume(letter, volume);
    // Only an unrecognised start leads on to the partition table; an unreadable or truncated
    // volume is reported as it is.
    if (whole != ImageProblem::kUnrecognised) return whole;
    // No volume at the start: a whole disk shows its partitions.
    WholeDiskPartitions disk;
    if (!ReadWholeDiskPartitions(letter, &disk) || disk.table.partitions.empty() || !choose)
      return ImageProblem::kUnrecognised;
    partition = choose(disk);
    if (partition == 0) return ImageProblem::kCancelled;
  }
  WholeDiskPartitions disk;
  // Registered again with no window so that the table is read from the image's first byte, also
  // when a partition number was given at once.
  platform::RegisterDriveImage(letter, path);
  // Numbers count from 1, so a number above the table's size names no entry.
  if (!ReadWholeDiskPartitions(letter, &disk) || partition > disk.table.partitions.size())
    return ImageProblem::kNoSuchPartition;
  const PartitionEntry& chosen = disk.table.partitions[partition - 1];
  platform::DriveWindow window;
  window.offset = chosen.byteOffset;
  window.length = chosen.byteLength;
  platform::RegisterDriveImage(letter, path, window);
  volume->partition = partition;
  return ProbeVolume(letter, volume);
}

}  // namespace

ImageProblem OpenImageVolume(const std::string& path, uint32_t partition, const PartitionChooser& choose,
                             ImageVolume* volume) {
  *volume = ImageVolume();
  volume->path = path;
  volume->letter = FreeLetter();
  if (volume->letter == 0) return ImageProblem::kNoLetter;
  platform::RegisterDriveImage(volume->letter, path);
  const ImageProblem problem = OpenOnLetter(path, partition, choose, volume);
  if (problem != ImageProblem::kNone) {
    // An empty path ends the registration, and clearing the letter keeps CloseImageVolume from
    // touching it later.
    platform::RegisterDriveImage(volume->letter, std::string());
    volume->letter = 0;
  }
  return problem;
}

void CloseImageVolume(const ImageVolume& volume) {
  if (volume.letter != 0) platform::RegisterDriveImage(volume.letter, std::string());
}

unsigned ImageProblemMessage(ImageProblem problem) {
  switch (problem) {
    case ImageProblem::kNoLetter:
      return IDS_IMAGE_NO_LETTER;
    case ImageProblem::kUnreadable:
      return IDS_IMAGE_UNREADABLE;
    case ImageProblem::kUnrecognised:
    // A missing remembered partition gets the same text as an unrecognised image; kNone and
    // kCancelled fall to 0, so no message is shown.
    case ImageProblem::kNoSuchPartition:
      return IDS_IMAGE_UNRECOGNISED;
    case ImageProblem::kTruncated:
      return IDS_IMAGE_TRUNCATED;
    default:
      return 0;
  }
}

std::string ImageEntryText(const ImageVolume& volume) {
  // Character by character: a double-byte character's second byte can be a backslash's.
  const char* name = volume.path.c_str();
  // For D:\img/disk.dd the name starts after the last '/' and is disk.dd; with partition 0 no
  // number is added.
  for (const char* c = volume.path.c_str(); *c != '\0'; c = ::CharNextA(c))
    if (*c == '\\' || *c == '/') name = c + 1;
  std::string text = name;
  if (volume.partition != 0) text += " #" + std::to_string(volume.partition);
  return text + " : " + volume.fsName;
}

}  // namespace restavo
