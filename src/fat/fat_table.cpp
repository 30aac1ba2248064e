#include "fat/fat_table.h"

#include <cstring>
#include <new>

#include "volume/disk_volume.h"

namespace restavo {

CFatTable::CFatTable(CDiskVolume* volume, uint32_t bytesPerSector, uint32_t firstFatSector,
                     uint32_t fatSectors, int32_t fatType)
    : m_volume(volume),
      m_bytesPerSector(bytesPerSector),
      m_firstFatSector(firstFatSector),
      m_fatSectors(fatSectors),
      m_fatType(fatType),
      m_cachedIndex(-1),
      m_cachedCount(0),
      m_deviceReads(0) {}

CFatTable::~CFatTable() = default;

// Loads sector `index` of the table, and on FAT12 the one after it too, so that
// an entry straddling two sectors is whole.
bool CFatTable::LoadSectors(uint32_t index) {
  const uint32_t span = m_fatType == 12 ? 2 : 1;
  if (m_buffer.empty()) {
    try {
      m_buffer.assign(static_cast<size_t>(m_bytesPerSector) * span, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  m_cachedIndex = -1;
  uint32_t error = 0;
  ++m_deviceReads;
  if (m_volume->ReadSectors(static_cast<uint64_t>(m_firstFatSector) + index, m_buffer.data(), &error, 1) != 1)
    return false;
  if (span == 2) {
    uint8_t* second = m_buffer.data() + m_bytesPerSector;
    if (index + 1 < m_fatSectors) {
      ++m_deviceReads;
      if (m_volume->ReadSectors(static_cast<uint64_t>(m_firstFatSector) + index + 1, second, &error, 1) != 1)
        return false;
    } else {
      std::memset(second, 0, m_bytesPerSector);
    }
  }
  m_cachedIndex = index;
  m_cachedCount = span;
  return true;
}

bool CFatTable::GetFatEntry(uint32_t cluster, uint32_t* value) {
  *value = 0;
  if (m_bytesPerSector == 0) return false;
  uint64_t offset;
  switch (m_fatType) {
    case 12: offset = static_cast<uint64_t>(cluster) + cluster / 2; break;
    case 16: offset = static_cast<uint64_t>(cluster) * 2; break;
    default: offset = static_cast<uint64_t>(cluster) * 4; break;
  }
  const uint64_t index = offset / m_bytesPerSector;
  const uint32_t inSector = static_cast<uint32_t>(offset % m_bytesPerSector);
  // An entry beyond the table would come from whatever follows it on disk.
  if (index >= m_fatSectors) return false;
  if (static_cast<int64_t>(index) != m_cachedIndex && !LoadSectors(static_cast<uint32_t>(index))) return false;

  const uint8_t* p = m_buffer.data() + inSector;
  switch (m_fatType) {
    case 12: {
      const uint32_t word = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
      *value = (cluster & 1) ? (word >> 4) : (word & 0x0FFF);
      break;
    }
    case 16:
      *value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
      break;
    default:
      *value = (static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24)) &
               0x0FFFFFFFu;
      break;
  }
  return true;
}

bool CFatTable::IsEndOfChain(uint32_t value) const {
  switch (m_fatType) {
    case 12: return value >= 0xFF8u;
    case 16: return value >= 0xFFF8u;
    default: return value >= 0x0FFFFFF8u;
  }
}

bool CFatTable::IsBadCluster(uint32_t value) const {
  switch (m_fatType) {
    case 12: return value == 0xFF7u;
    case 16: return value == 0xFFF7u;
    default: return value == 0x0FFFFFF7u;
  }
}

}  // namespace restavo
