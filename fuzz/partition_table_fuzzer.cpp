// The partition-table reader over an arbitrary disk: no table, however
// hostile, may crash it, hang it or make it read outside the disk's bytes.
#include <cstdint>
#include <cstring>

#include "volume/partition_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace restavo;
  // Sectors past the input read as zeros up to a small disk, then fail.
  const uint64_t diskSectors = 4096;
  const DiskSectorReader read = [&](uint64_t first, uint32_t count, uint8_t* buffer) {
    if (first > diskSectors || count > diskSectors - first) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t* sector = buffer + static_cast<size_t>(i) * 512;
      std::memset(sector, 0, 512);
      const uint64_t at = (first + i) * 512;
      if (at < size) std::memcpy(sector, data + at, size - at < 512 ? size - at : 512);
    }
    return true;
  };
  PartitionTable table;
  ReadPartitionTable(read, size % 2 == 0 ? diskSectors * 512 : 0, &table);
  return 0;
}
