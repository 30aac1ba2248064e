/*
 * Writes and reads a list control's saved layout as named values in the storage's open section. It
 * stores four scalars under two-letter names, three numbered values per column, and the header
 * order as one binary blob of 64 little-endian 32-bit integers. Exchange picks Save or Load by
 * direction. Load checks the column count before it reads anything per column, and checks the
 * blob's length after.
 */
#include "ui/cool_list_state.h"

#include <cstdio>

#include "platform/result_codes.h"

namespace restavo {

namespace {

// 64 columns of 4 bytes each make 256 bytes, the only blob length Load accepts.
constexpr uint32_t kHeaderOrderBytes = CCoolListState::kMaxColumns * 4;

struct ColumnValueNames {
  char width[24];
  char visible[24];
  char subItem[24];
};

// Value names carry the column number in decimal: column 12 gives "width12", "vis12" and "subi12".
// 24 bytes hold any int the format can print.
ColumnValueNames NamesOfColumn(int column) {
  ColumnValueNames names;
  std::snprintf(names.width, sizeof(names.width), "width%d", column);
  std::snprintf(names.visible, sizeof(names.visible), "vis%d", column);
  std::snprintf(names.subItem, sizeof(names.subItem), "subi%d", column);
  return names;
}

// Bytes are assembled low to high, so 05 00 00 00 gives 5 whatever the host's byte order.
int32_t LoadLe32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// The inverse of LoadLe32, lowest byte first: 258 is stored as 02 01 00 00.
void StoreLe32(uint8_t* bytes, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  bytes[0] = static_cast<uint8_t>(bits);
  bytes[1] = static_cast<uint8_t>(bits >> 8);
  bytes[2] = static_cast<uint8_t>(bits >> 16);
  bytes[3] = static_cast<uint8_t>(bits >> 24);
}

}  // namespace

uint32_t CCoolListState::Exchange(bool save, CSettingsStorage& storage) {
  return save ? Save(storage) : Load(storage);
}

uint32_t CCoolListState::Save(CSettingsStorage& storage) const {
  storage.WriteDword("VS", m_viewType);
  storage.WriteInt("CS", m_columnCount);
  storage.WriteInt("SC", m_sortColumn);
  storage.WriteInt("SO", m_sortOrder);
  // A count larger than the entries held writes only the entries there are;
  // the missing ones load with their presets.
  for (int column = 0; column < m_columnCount && static_cast<size_t>(column) < m_columns.size(); ++column) {
    const ColumnValueNames names = NamesOfColumn(column);
    storage.WriteInt(names.width, m_columns[column].m_width);
    storage.WriteInt(names.visible, m_columns[column].m_visible);
    storage.WriteInt(names.subItem, m_columns[column].m_subItem);
  }
  uint8_t order[kHeaderOrderBytes];
  // All 64 slots are written whatever the column count, so the blob is always 256 bytes long.
  for (int i = 0; i < kMaxColumns; ++i) StoreLe32(order + 4 * i, m_headerOrder[i]);
  storage.WriteBinary("OA", order, kHeaderOrderBytes);
  return 0;
}

uint32_t CCoolListState::Load(CSettingsStorage& storage) {
  storage.ReadDword("VS", m_viewType);
  // Only the low two bits are kept, which holds the view type in 0..3 whatever was stored.
  m_viewType &= 3;
  storage.ReadInt("CS", m_columnCount);
  // The range is checked before the count sizes the vector, so a stored 500 never allocates. On
  // this path the sort values and the column records are left as they were.
  if (m_columnCount < 1 || m_columnCount > kMaxColumns) {
    m_columnCount = 0;
    return 0;
  }

  storage.ReadInt("SC", m_sortColumn);
  storage.ReadInt("SO", m_sortOrder);
  // Earlier column records are discarded, and each column starts from the defaults of
  // CCoolListColumnState.
  m_columns.assign(static_cast<size_t>(m_columnCount), CCoolListColumnState());
  for (int column = 0; column < m_columnCount; ++column) {
    // A missing value keeps the preset of the column record.
    const ColumnValueNames names = NamesOfColumn(column);
    storage.ReadInt(names.width, m_columns[column].m_width);
    storage.ReadInt(names.visible, m_columns[column].m_visible);
    storage.ReadInt(names.subItem, m_columns[column].m_subItem);
  }

  // A longer value gives its first 256 bytes, as the store's binary read
  // copies what fits; a shorter one is no order at all.
  uint8_t order[kHeaderOrderBytes];
  uint32_t read = 0;
  const uint32_t code = storage.ReadBinary("OA", order, sizeof(order), read);
  // The columns just read stay in m_columns, but with the count reset they describe no layout.
  if (!Succeeded(code) || read != kHeaderOrderBytes) {
    m_columnCount = 0;
    return 0;
  }
  // Here the read's own code is returned, whereas both rejections above return 0.
  for (int i = 0; i < kMaxColumns; ++i) m_headerOrder[i] = LoadLe32(order + 4 * i);
  return code;
}

}  // namespace restavo
