/*
 * Opens the device behind a drive letter and hands ReadPartitionTable a reader over it. It then
 * reads each listed partition's first sector to name its file system. CWholeDisk closes the device
 * when the function returns.
 */
#include "volume/whole_disk.h"

#include "platform/raw_device.h"
#include "volume/volume_factory.h"

namespace restavo {

namespace {

// The whole device behind a drive letter, read 512-byte sector by sector number.
class CWholeDisk {
 public:
  explicit CWholeDisk(char letter) : m_device(platform::OpenVolumeDevice(letter)) {}
  ~CWholeDisk() {
    if (IsOpen()) platform::CloseDevice(m_device);
  }
  CWholeDisk(const CWholeDisk&) = delete;
  CWholeDisk& operator=(const CWholeDisk&) = delete;

  bool IsOpen() const { return m_device != INVALID_HANDLE_VALUE && m_device != nullptr; }
  uint64_t Size() const { return platform::DeviceSize(m_device); }

  bool Read(uint64_t sector, uint32_t count, uint8_t* buffer) {
    // The limits keep sector and count, shifted left by 9 into a byte position and length, from
    // overflowing.
    if (sector > (UINT64_MAX >> 9) || count > (UINT32_MAX >> 9)) return false;
    uint64_t reached = 0;
    // A seek that lands anywhere else counts as a failure, as does a short read.
    if (platform::SeekDevice(m_device, sector << 9, &reached) != 0 || reached != sector << 9) return false;
    uint32_t got = 0, error = 0;
    return platform::ReadDevice(m_device, buffer, count << 9, &got, &error) && got == count << 9;
  }

 private:
  HANDLE m_device;
};

}  // namespace

bool ReadWholeDiskPartitions(char letter, WholeDiskPartitions* disk) {
  *disk = WholeDiskPartitions();
  CWholeDisk device(letter);
  if (!device.IsOpen()) return false;
  const DiskSectorReader read = [&device](uint64_t sector, uint32_t count, uint8_t* buffer) {
    return device.Read(sector, count, buffer);
  };
  if (!ReadPartitionTable(read, device.Size(), &disk->table)) return false;
  for (const PartitionEntry& partition : disk->table.partitions) {
    uint8_t boot[512];
    // A partition whose offset is not a multiple of 512 cannot be read by sector number and gets
    // an empty text, which keeps contents matched index for index with the partitions.
    const bool readable = partition.byteOffset % 512 == 0 && device.Read(partition.byteOffset >> 9, 1, boot);
    disk->contents.push_back(readable ? DescribeBootSector(boot) : std::string());
  }
  return true;
}

}  // namespace restavo
