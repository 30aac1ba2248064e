// The volume's cluster allocation bitmap ($Bitmap, record 6's unnamed data):
// one bit per cluster, 1 = in use. Held in memory once read, to tell how many
// of a deleted file's clusters are still free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace restavo {

class CNtfsVolume;

class CNtfsClusterBitmap {
 public:
  CNtfsClusterBitmap() = default;
  // Bits as stored on the volume (least significant bit first).
  explicit CNtfsClusterBitmap(std::vector<uint8_t> bits);

  // Reads the bitmap of an open volume. False when record 6 or its data
  // cannot be read; the bitmap is then empty.
  bool Load(CNtfsVolume* volume);

  // Clusters the bitmap covers.
  uint64_t ClusterCount() const { return static_cast<uint64_t>(m_bits.size()) * 8; }
  // How many of the `count` clusters from `first` are free. False (and *free
  // untouched) when any of them lies beyond the bitmap. A damaged record can
  // name the whole volume in each run: the count costs at most two blocks'
  // bytes, whatever the run's length.
  bool CountFree(uint64_t first, uint64_t count, uint64_t* free) const;

  // A volume of 2^32 clusters (the most the engine's 32-bit cluster numbers
  // reach) has a bitmap of 512 MiB: no claim beyond that is read.
  static constexpr uint64_t kMaxBytes = (1ull << 32) / 8;

 private:
  static constexpr size_t kBlockBytes = 256;

  void CountBlocks();
  // Clusters in use before cluster `end`.
  uint64_t UsedBefore(uint64_t end) const;

  std::vector<uint8_t> m_bits;
  std::vector<uint64_t> m_usedBeforeBlock;  // clusters in use before each block of kBlockBytes; the last: all
};

}  // namespace restavo
