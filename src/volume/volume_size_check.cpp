/*
 * Computes how far a volume reaches by its boot sector's numbers, and how many bytes stand behind
 * a drive letter, as the whole image or as the window the letter shows.
 */
#include "volume/volume_size_check.h"

#include <cstring>

#include "ntfs/le_bytes.h"
#include "platform/raw_device.h"

namespace restavo {

using ntfs::LoadU16;
using ntfs::LoadU32;
using ntfs::LoadU64;

uint64_t ClaimedVolumeBytes(const uint8_t* bootSector) {
  const uint64_t bytesPerSector = LoadU16(bootSector + 11);
  // A zero bytes-per-sector field makes every claim meaningless, so 0 is returned.
  if (bytesPerSector == 0) return 0;
  if (std::memcmp(bootSector + 3, "NTFS    ", 8) == 0) return LoadU64(bootSector + 40) * bytesPerSector;
  uint64_t sectors = LoadU16(bootSector + 19);
  // The 16-bit total at offset 19 is used unless it is zero, in which case the 32-bit total at
  // offset 32 applies.
  if (sectors == 0) sectors = LoadU32(bootSector + 32);
  // FAT: up to the end of the last whole cluster. Sectors after it belong to
  // no cluster, and images are often cut there (DFTT #6 is).
  const uint64_t sectorsPerCluster = bootSector[13];
  uint64_t fatSectors = LoadU16(bootSector + 22);
  if (fatSectors == 0) fatSectors = LoadU32(bootSector + 36);
  const uint64_t rootSectors = (LoadU16(bootSector + 17) * 32 + bytesPerSector - 1) / bytesPerSector;
  const uint64_t firstData = LoadU16(bootSector + 14) + bootSector[16] * fatSectors + rootSectors;
  if (sectorsPerCluster == 0 || sectors <= firstData) return sectors * bytesPerSector;
  // With 1001 sectors, firstData 100 and 4 sectors per cluster, the 901 data sectors hold 225
  // whole clusters, so the claim ends at sector 1000.
  return (firstData + (sectors - firstData) / sectorsPerCluster * sectorsPerCluster) * bytesPerSector;
}

uint64_t ImageVolumeBytes(char letter) {
  if (platform::RegisteredDriveImage(letter).empty()) return 0;  // a drive: unknown
  HANDLE device = platform::OpenVolumeDevice(letter);
  if (device == INVALID_HANDLE_VALUE) return 0;
  const uint64_t imageBytes = platform::DeviceSize(device);
  platform::CloseDevice(device);
  return imageBytes;
}

uint64_t ImageWindowBytes(char letter) {
  const uint64_t imageBytes = ImageVolumeBytes(letter);
  const platform::DriveWindow window = platform::RegisteredDriveWindow(letter);
  // A window starting at or past the image's end, including an unknown size of 0, gives 0.
  if (imageBytes <= window.offset) return 0;
  const uint64_t rest = imageBytes - window.offset;
  return window.length != 0 && window.length < rest ? window.length : rest;
}

}  // namespace restavo
