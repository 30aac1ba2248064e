// The deep scan's recognisers of directory content in free clusters, and the
// deep scan itself, over arbitrary bytes: none of it may crash, hang or read
// outside a buffer. The input is the data area of a small FAT12 volume whose
// allocation table calls every cluster free, so the free-space pass reads all
// of it; the same bytes also go to the recognisers directly, in pieces of
// every length.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/folder_map.h"
#include "fat/fat_entry_sector_check.h"
#include "fat/fat_volume.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/raw_device.h"
#include "scratch_image.h"

namespace {

constexpr uint32_t kTotalSectors = 160;
constexpr uint32_t kSectorsPerCluster = 2;
constexpr uint32_t kFirstDataSector = 1 + 2 * 1 + 2;  // boot, two one-sector FATs, 32 root entries
constexpr size_t kDataBytes = static_cast<size_t>(kTotalSectors - kFirstDataSector) * 512;

std::vector<uint8_t> MakeImage(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(static_cast<size_t>(kTotalSectors) * 512, 0);
  uint8_t* b = image.data();
  b[0] = 0xEB; b[1] = 0x3C; b[2] = 0x90;
  std::memcpy(b + 3, "MSWIN4.1", 8);
  b[11] = 0x00; b[12] = 0x02;  // 512 bytes per sector
  b[13] = kSectorsPerCluster;
  b[14] = 1;                   // reserved sectors
  b[16] = 2;                   // FATs
  b[17] = 32;                  // root entries
  b[19] = kTotalSectors & 0xFF; b[20] = kTotalSectors >> 8;
  b[21] = 0xF8;
  b[22] = 1;                   // sectors per FAT
  b[510] = 0x55; b[511] = 0xAA;
  for (uint32_t copy = 0; copy < 2; ++copy) {
    uint8_t* fat = b + (1 + copy) * 512;
    fat[0] = 0xF8; fat[1] = 0xFF; fat[2] = 0xFF;  // clusters 0 and 1; every other one free
  }
  std::memcpy(b + static_cast<size_t>(kFirstDataSector) * 512, data, size < kDataBytes ? size : kDataBytes);
  return image;
}

const std::string& ImagePath() {
  static const std::string path = fuzzing::ScratchPrefix("fat_dir_sector") + ".img";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace restavo;
  const std::vector<uint8_t> image = MakeImage(data, size);
  if (!fuzzing::WriteImage(ImagePath(), image.data(), image.size())) return 0;
  platform::RegisterDriveImage('Y', ImagePath());

  CFatVolume volume;
  if (volume.Open('Y')) {
    // The recognisers on exactly the bytes given: a copy of that length, so
    // that a read past it is caught.
    for (size_t length = 0; length <= size && length <= 1024; length += 32) {
      std::vector<uint8_t> piece(data, data + length);
      uint32_t parent = 0;
      IsFolderStart(volume, piece.data(), piece.size(), 2, &parent);
      CheckLooseEntrySector(volume, piece.data(), piece.size());
    }
    volume.SetDeepScan(true);
    CFolderMap folders;
    CInMemoryTree tree;
    CCriticalSection lock;
    StopFlag stop{false};
    volume.Scan(&stop, nullptr, &folders, &tree, nullptr, &lock, nullptr);
  }
  platform::RegisterDriveImage('Y', "");
  std::remove(ImagePath().c_str());
  return 0;
}
