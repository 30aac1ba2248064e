// The saved layout of a list control: view type, each column's width,
// visibility and sub-item, the sort column and order, and the header's
// left-to-right order. It stores itself as plain values in the section the
// storage has open.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/settings_storage.h"

namespace restavo {

struct CCoolListColumnState {
  int32_t m_width = 50;
  int32_t m_visible = 1;
  int32_t m_subItem = 0;
};

class CCoolListState : public CSettingsObject {
 public:
  static constexpr int kMaxColumns = 64;

  // Save writes every value and reports 0 whatever the writes say. Load
  // leaves m_columnCount 0 when the stored layout is unusable (count outside
  // 1..64, header order missing or not 256 bytes); the owner then keeps its
  // own default layout.
  uint32_t Exchange(bool save, CSettingsStorage& storage) override;

  uint32_t m_viewType = 1;  // list view type bits: 0 icon, 1 report, 2 small icon, 3 list
  int32_t m_columnCount = 0;
  std::vector<CCoolListColumnState> m_columns;  // by column number; at least m_columnCount long
  int32_t m_sortColumn = 0;
  int32_t m_sortOrder = 1;  // 1 descending, -1 ascending
  int32_t m_headerOrder[kMaxColumns] = {};  // entries past the header's item count are unused

 private:
  uint32_t Save(CSettingsStorage& storage) const;
  uint32_t Load(CSettingsStorage& storage);
};

}  // namespace restavo
