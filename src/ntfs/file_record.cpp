#include "ntfs/file_record.h"

#include <algorithm>
#include <cstring>

#include "ntfs/cluster_window.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kFirstReadLimit = 16384;  // one read covers every ordinary record
constexpr uint32_t kMinBytesRead = 32;
constexpr uint32_t kUsaStride = 512;         // the update sequence's own sector size

bool AllocatedIsPlausible(uint32_t allocated) {
  return allocated >= kRecMinAllocated && allocated <= kRecMaxAllocated;
}

}  // namespace

CFileRecord::CFileRecord(CNtfsVolume* volume)
    : m_volume(volume),
      m_allocatedSize(0),
      m_header(nullptr),
      m_firstAttribute(nullptr),
      m_readSize(4096),
      m_mftOffset(0),
      m_attrListState(kListNotLoaded),
      m_attrListSize(0),
      m_isExtensionOfList(false) {}

CFileRecord::~CFileRecord() = default;

void CFileRecord::DiscardContents() {
  m_attrList.clear();
  m_attrListState = kListNotLoaded;
  m_attrListSize = 0;
  m_extensions.clear();
  m_clusterMaps.clear();
  m_storedClusterMaps.clear();
  m_unitStream = nullptr;
  if (m_window) m_window->Clear();
}

uint32_t CFileRecord::ReadFromSector(uint64_t sector) {
  DiscardContents();
  m_mftOffset = 0;
  if (m_volume == nullptr) return kErrDeviceNotOpen;
  const uint32_t sectorBytes = m_volume->BytesPerSector();
  const uint32_t perCluster = m_volume->SectorsPerCluster();
  std::vector<uint8_t> cluster(static_cast<size_t>(sectorBytes) * perCluster);
  uint32_t error = 0;
  const uint32_t got = m_volume->ReadSectors(sector, cluster.data(), &error, perCluster);
  if (got == 0 && !Succeeded(error)) return error;
  const uint64_t bytesRead = static_cast<uint64_t>(got) * sectorBytes;
  if (bytesRead < kMinBytesRead) return kErrNtfsShortRecord;
  if (LoadU32(cluster.data()) != kSignatureFile) return kErrNtfsNoSignature;
  const uint32_t allocated = LoadU32(cluster.data() + kRecBytesAllocated);
  // The header's size is kept even when refused: the error box shows it. The
  // old buffer no longer matches it, so nothing may be read from it.
  m_header = nullptr;
  m_firstAttribute = nullptr;
  m_allocatedSize = allocated;
  if (!AllocatedIsPlausible(allocated)) return kErrNtfsBadAllocated;
  m_buffer.assign(allocated, 0);
  if (bytesRead >= allocated) {
    std::memcpy(m_buffer.data(), cluster.data(), allocated);
  } else {
    std::memcpy(m_buffer.data(), cluster.data(), static_cast<size_t>(bytesRead));
    const uint32_t rest =
        static_cast<uint32_t>((allocated + sectorBytes - bytesRead - 1) / sectorBytes);
    std::vector<uint8_t> tail(static_cast<size_t>(rest) * sectorBytes);
    const uint32_t more = m_volume->ReadSectors(sector + got, tail.data(), &error, rest);
    if (more != rest) {
      m_buffer.clear();
      return error != 0 ? error : kErrNtfsMftRead;
    }
    std::memcpy(m_buffer.data() + bytesRead, tail.data(), static_cast<size_t>(allocated - bytesRead));
  }
  return FinishRead();
}

uint32_t CFileRecord::ReadFromMft(CMftRecord* mft, uint64_t offset, uint64_t* next) {
  m_mftOffset = offset;
  DiscardContents();
  *next = 0;
  m_readSize = mft->AllocatedSize();

  uint8_t first[kFirstReadLimit];
  const uint32_t want = std::min(m_readSize, kFirstReadLimit);
  uint32_t got = 0;
  if (!mft->ReadAttributeThroughList(kAttrData, nullptr, 0, first, offset, want, &got))
    return kErrNtfsMftRead;
  if (got < kMinBytesRead) return kErrNtfsShortSlot;
  if (LoadU32(first) != kSignatureFile) {
    *next = offset + m_readSize;
    return kErrNtfsEmptySlot;
  }
  const uint32_t allocated = LoadU32(first + kRecBytesAllocated);
  // The header's size is kept even when refused: the scan's error box shows
  // it. The old buffer no longer matches it, so nothing may be read from it.
  m_header = nullptr;
  m_firstAttribute = nullptr;
  m_allocatedSize = allocated;
  if (allocated < kRecMinAllocated) return kErrNtfsSlotAllocated;
  // A size beyond any real record is one damaged field, not the end of the
  // MFT: the slot is stepped over like one without a record, so the records
  // after it are still reached.
  if (!AllocatedIsPlausible(allocated)) {
    *next = offset + m_readSize;
    return kErrNtfsEmptySlot;
  }
  *next = offset + allocated;

  m_buffer.resize(allocated);
  if (got >= allocated) {
    std::memcpy(m_buffer.data(), first, allocated);
  } else {
    std::memcpy(m_buffer.data(), first, got);
    uint32_t more = 0;
    const uint32_t rest = allocated - got;
    if (!mft->ReadAttributeThroughList(kAttrData, nullptr, 0, m_buffer.data() + got, offset + got,
                                       rest, &more) ||
        more != rest) {
      m_buffer.clear();
      return kErrNtfsMftRead;
    }
  }
  return FinishRead();
}

uint32_t CFileRecord::FinishRead() {
  m_header = m_buffer.data();
  if (LoadU32(m_header) != kSignatureFile) return kErrNtfsNoSignature;
  ApplyUpdateSequence();
  const uint32_t first = LoadU16(m_header + kRecFirstAttribute);
  m_firstAttribute = first != 0 && first < m_allocatedSize ? m_buffer.data() + first : nullptr;
  LoadAttributeList();
  return 0;
}

// Each stride-sized piece of the record ends in two bytes that the update
// sequence array holds. The stride is the sector size; on volumes whose sectors
// are larger than 512 bytes the array still counts 512-byte pieces, which its
// length gives away. Entries that would reach past the record are not applied.
bool CFileRecord::ApplyUpdateSequence() {
  if (m_header == nullptr) return false;
  const uint32_t count = LoadU16(m_buffer.data() + kRecUsaCount);
  if (count <= 1) return true;
  const uint32_t arrayOffset = LoadU16(m_buffer.data() + kRecUsaOffset);
  uint64_t stride = m_volume != nullptr ? m_volume->BytesPerSector() : kUsaStride;
  const uint64_t pieces = count - 1;
  if (pieces * stride > m_allocatedSize && m_allocatedSize % kUsaStride == 0 &&
      pieces == m_allocatedSize / kUsaStride)
    stride = kUsaStride;
  for (uint32_t i = 1; i < count; ++i) {
    const uint64_t entry = arrayOffset + 2ull * i;
    const uint64_t target = i * stride - 2;
    if (entry + 2 > m_allocatedSize || target + 2 > m_allocatedSize) break;
    m_buffer[target] = m_buffer[entry];
    m_buffer[target + 1] = m_buffer[entry + 1];
  }
  return true;
}

bool CFileRecord::IsInUse() const {
  return m_header != nullptr && (LoadU16(m_header + kRecFlags) & kRecFlagInUse) != 0;
}

bool CFileRecord::IsExtensionRecord() const {
  return m_header != nullptr && LoadU64(m_header + kRecBaseReference) != 0;
}

CFileRecord* CFileRecord::FindExtension(uint64_t offset) const {
  auto found = m_extensions.find(static_cast<int64_t>(offset));
  return found == m_extensions.end() ? nullptr : found->second.get();
}

CMftRecord::CMftRecord(CNtfsVolume* volume) : CFileRecord(volume) {}

CMftRecord::~CMftRecord() = default;

uint32_t CMftRecord::ReadRecordAt(uint64_t offset, CFileRecord* target, uint64_t* next) {
  return target->ReadFromMft(this, offset, next);
}

void CMftRecord::EnableReadAhead(uint32_t bytes) { m_window.reset(new CClusterWindow(bytes)); }

}  // namespace restavo
