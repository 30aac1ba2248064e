/*
 * Works out how many bytes a FAT or NTFS boot sector says its volume spans, and separately how
 * many bytes an image file or block device holds; either gives 0 when unknown.
 */
#include "cli/volume_size_check.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>

namespace restavo {
namespace cli {

namespace {

// Reads `bytes` bytes as a little-endian number.
uint64_t Le(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

uint64_t ClaimedVolumeBytes(const uint8_t* bootSector) {
  const uint64_t bytesPerSector = Le(bootSector + 11, 2);
  // A zero sector size means no usable boot sector.
  if (bytesPerSector == 0) return 0;
  // NTFS has its OEM name at offset 3 and its 64-bit sector count at offset 40.
  if (std::memcmp(bootSector + 3, "NTFS    ", 8) == 0) return Le(bootSector + 40, 8) * bytesPerSector;
  uint64_t sectors = Le(bootSector + 19, 2);
  // FAT's 16-bit count at offset 19 is zero when the 32-bit count at offset 32 holds it.
  if (sectors == 0) sectors = Le(bootSector + 32, 4);
  // FAT: up to the end of the last whole cluster. Sectors after it belong to
  // no cluster, and images are often cut there (DFTT #6 is).
  const uint64_t sectorsPerCluster = bootSector[13];
  uint64_t fatSectors = Le(bootSector + 22, 2);
  if (fatSectors == 0) fatSectors = Le(bootSector + 36, 4);
  // Root entries are 32 bytes each, rounded up to whole sectors; FAT32 has none here.
  const uint64_t rootSectors = (Le(bootSector + 17, 2) * 32 + bytesPerSector - 1) / bytesPerSector;
  // Reserved sectors plus the FAT copies plus the root folder.
  const uint64_t firstData = Le(bootSector + 14, 2) + bootSector[16] * fatSectors + rootSectors;
  if (sectorsPerCluster == 0 || sectors <= firstData) return sectors * bytesPerSector;
  // With data starting at sector 100, 1003 sectors and 4 per cluster: 100 + 903/4*4 = 1000
  // sectors.
  return (firstData + (sectors - firstData) / sectorsPerCluster * sectorsPerCluster) * bytesPerSector;
}

uint64_t SourceBytes(const std::string& source) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &data)) return 0;  // a drive letter: unknown
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
#else
  struct stat info;
  if (::stat(source.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode)) return static_cast<uint64_t>(info.st_size);
  if (!S_ISBLK(info.st_mode)) return 0;
  // A block device's size comes from BLKGETSIZE64; a failed ioctl gives 0.
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  uint64_t bytes = 0;
  if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0) bytes = 0;
  ::close(fd);
  return bytes;
#endif
}

}  // namespace cli
}  // namespace restavo
