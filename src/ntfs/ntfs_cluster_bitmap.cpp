#include "ntfs/ntfs_cluster_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ntfs/file_record.h"
#include "ntfs/le_bytes.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint64_t kBitmapRecord = 6;
constexpr uint32_t kTotalSectorsOffset = 0x28;
// Read in pieces: a piece that fails ends the bitmap there, and the pieces
// start on cluster boundaries (clusters are at most 512 KiB).
constexpr uint32_t kPieceBytes = 1u << 20;

// Bytes the bitmap of the volume the boot sector describes needs; 0 when the
// boot sector gives no size.
uint64_t BytesForBootSector(CNtfsVolume* volume) {
  const uint64_t sectors = LoadU64(volume->BootSector() + kTotalSectorsOffset);
  const uint32_t perCluster = volume->SectorsPerCluster();
  if (sectors == 0 || perCluster == 0) return 0;
  const uint64_t clusters = sectors / perCluster + 1;  // room for a partial last cluster
  return (clusters + 7) / 8;
}

// Set bits in `count` bytes from `bytes`, eight at a time.
uint64_t BitsSet(const uint8_t* bytes, size_t count) {
  uint64_t set = 0;
  size_t at = 0;
  for (; at + 8 <= count; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof(word));
    set += static_cast<uint64_t>(__builtin_popcountll(word));
  }
  for (; at < count; ++at) set += static_cast<uint64_t>(__builtin_popcount(bytes[at]));
  return set;
}

}  // namespace

CNtfsClusterBitmap::CNtfsClusterBitmap(std::vector<uint8_t> bits) : m_bits(std::move(bits)) { CountBlocks(); }

void CNtfsClusterBitmap::CountBlocks() {
  const size_t blocks = m_bits.size() / kBlockBytes;
  m_usedBeforeBlock.assign(blocks + 1, 0);
  uint64_t used = 0;
  for (size_t block = 0; block < blocks; ++block) {
    m_usedBeforeBlock[block] = used;
    used += BitsSet(m_bits.data() + block * kBlockBytes, kBlockBytes);
  }
  m_usedBeforeBlock[blocks] = used;
}

uint64_t CNtfsClusterBitmap::UsedBefore(uint64_t end) const {
  const size_t byte = static_cast<size_t>(end >> 3);
  const size_t block = byte / kBlockBytes;
  uint64_t used = m_usedBeforeBlock[block] + BitsSet(m_bits.data() + block * kBlockBytes, byte - block * kBlockBytes);
  if ((end & 7) != 0) used += static_cast<uint64_t>(__builtin_popcount(m_bits[byte] & ((1u << (end & 7)) - 1)));
  return used;
}

bool CNtfsClusterBitmap::Load(CNtfsVolume* volume) {
  m_bits.clear();
  m_usedBeforeBlock.clear();
  if (volume == nullptr) return false;
  CMftRecord& mft = volume->MftRecord();
  CFileRecord record(volume);
  uint64_t next = 0;
  if (!Succeeded(mft.ReadRecordAt(kBitmapRecord * mft.AllocatedSize(), &record, &next))) return false;
  uint64_t size = 0;
  if (!record.GetAttributeSize(kAttrData, nullptr, 0, &size)) return false;
  // A damaged record may claim any size, and sparse runs read without any
  // disk access: the volume's own size bounds what is read.
  size = std::min(size, kMaxBytes);
  const uint64_t bootBytes = BytesForBootSector(volume);
  if (bootBytes != 0) size = std::min(size, bootBytes);

  try {
    m_bits.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint64_t have = 0;
  while (have < size) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kPieceBytes, size - have));
    uint32_t got = 0;
    if (!record.ReadAttributeThroughList(kAttrData, nullptr, 0, m_bits.data() + have, have, want, &got) || got == 0)
      break;
    have += got;
    if (got < want) break;
  }
  m_bits.resize(static_cast<size_t>(have));
  CountBlocks();
  return have != 0;
}

bool CNtfsClusterBitmap::CountFree(uint64_t first, uint64_t count, uint64_t* free) const {
  const uint64_t clusters = ClusterCount();
  if (first > clusters || count > clusters - first) return false;
  if (count == 0) {
    *free = 0;
    return true;
  }
  *free = count - (UsedBefore(first + count) - UsedBefore(first));
  return true;
}

}  // namespace restavo
