#include "fat/fat_table.h"

#include <algorithm>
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
      m_windowSectors(1),
      m_clock(0),
      m_failedWindow(-1),
      m_deviceReads(0) {
  if (bytesPerSector != 0) {
    m_windowSectors = std::max<uint32_t>(1, kWindowBytes / bytesPerSector);
    m_windowSectors = std::min(m_windowSectors, std::max<uint32_t>(1, fatSectors));
  }
}

CFatTable::~CFatTable() = default;

CFatTable::Window* CFatTable::Find(uint32_t index) {
  for (Window& window : m_windows) {
    if (window.first >= 0 && index >= static_cast<uint64_t>(window.first) &&
        index - static_cast<uint64_t>(window.first) < window.count) {
      window.lastUse = ++m_clock;
      return &window;
    }
  }
  return nullptr;
}

// Loads the window holding table sector `index` into the least recently used
// slot, and on FAT12 the sector after the window too, so that an entry
// straddling two sectors is whole. Past the table's end the slot holds zeros.
// A failed bulk read (a bad sector in the table) falls back to the sectors one
// by one, so it costs only the entries of the sector that cannot be read;
// that window is not tried in bulk again.
CFatTable::Window* CFatTable::LoadWindow(uint32_t index) {
  Window* slot = &m_windows[0];
  for (Window& window : m_windows)
    if (window.lastUse < slot->lastUse) slot = &window;
  slot->first = -1;
  slot->lastUse = ++m_clock;
  const uint32_t span = m_fatType == 12 ? 1 : 0;
  if (slot->bytes.empty()) {
    try {
      slot->bytes.assign(static_cast<size_t>(m_bytesPerSector) * (m_windowSectors + span + 1), 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  const uint32_t window = index / m_windowSectors;
  if (static_cast<int64_t>(window) == m_failedWindow) return LoadSingleSector(slot, index) ? slot : nullptr;
  const uint32_t first = window * m_windowSectors;
  const uint32_t wanted = std::min<uint32_t>(m_windowSectors + span, m_fatSectors - first);
  uint32_t error = 0;
  ++m_deviceReads;
  const uint32_t got = m_volume->ReadSectors(static_cast<uint64_t>(m_firstFatSector) + first, slot->bytes.data(),
                                             &error, wanted);
  if (error != 0 || got <= index - first) {
    m_failedWindow = window;
    return LoadSingleSector(slot, index) ? slot : nullptr;
  }
  // A short read (the table runs past the image's end) keeps what came.
  std::memset(slot->bytes.data() + static_cast<size_t>(got) * m_bytesPerSector, 0,
              slot->bytes.size() - static_cast<size_t>(got) * m_bytesPerSector);
  slot->first = first;
  // FAT12's extra sector only completes the window's last entry.
  slot->count = std::min(got, m_windowSectors);
  return slot;
}

bool CFatTable::LoadSingleSector(Window* slot, uint32_t index) {
  uint32_t error = 0;
  ++m_deviceReads;
  if (m_volume->ReadSectors(static_cast<uint64_t>(m_firstFatSector) + index, slot->bytes.data(), &error, 1) != 1)
    return false;
  uint8_t* second = slot->bytes.data() + m_bytesPerSector;
  if (m_fatType == 12) {
    if (index + 1 < m_fatSectors) {
      ++m_deviceReads;
      if (m_volume->ReadSectors(static_cast<uint64_t>(m_firstFatSector) + index + 1, second, &error, 1) != 1)
        return false;
    } else {
      std::memset(second, 0, m_bytesPerSector);
    }
  }
  slot->first = index;
  slot->count = 1;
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
  Window* window = Find(static_cast<uint32_t>(index));
  if (window == nullptr) window = LoadWindow(static_cast<uint32_t>(index));
  if (window == nullptr) return false;

  const uint8_t* p =
      window->bytes.data() + static_cast<size_t>(index - static_cast<uint64_t>(window->first)) * m_bytesPerSector +
      inSector;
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
