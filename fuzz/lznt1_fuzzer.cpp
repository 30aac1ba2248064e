// The LZNT1 expansion of one compression unit. The first input byte chooses
// the unit's size (4 KiB to 64 KiB, and one that is not a whole number of
// chunks); the rest is the unit's stored bytes. The output buffer is exactly
// the unit's size, so any write or read past either buffer is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ntfs/lznt1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const size_t kUnitSizes[] = {4096, 8192, 16384, 32768, 65536, 6000};
  const size_t unitSize = kUnitSizes[data[0] % (sizeof(kUnitSizes) / sizeof(kUnitSizes[0]))];
  const std::vector<uint8_t> in(data + 1, data + size);
  std::vector<uint8_t> out(unitSize, 0xA5);
  if (restavo::ntfs::DecompressLznt1(in.data(), in.size(), out.data(), out.size())) {
    // A sound unit is fully written: expanding it again gives the same bytes.
    std::vector<uint8_t> again(unitSize, 0x5A);
    if (!restavo::ntfs::DecompressLznt1(in.data(), in.size(), again.data(), again.size()) || again != out)
      std::abort();
  }
  return 0;
}
