// The window-layout key ("\GUI"): the main frame's placement, the splitter
// width and the file list's column layout. Saved when the main frame goes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "settings/settings_key.h"
#include "ui/cool_list_state.h"

namespace restavo {

// The main frame's WINDOWPLACEMENT, stored whole as the 44-byte binary value
// "WPData". A stored record of any other size is not trusted: the record
// reads as all zero, whose length field 0 marks it invalid.
class CWindowPlacementSetting : public CSettingsObject {
 public:
  static constexpr uint32_t kStoredSize = 44;

  CWindowPlacementSetting() { Clear(); }
  void Clear();
  uint32_t Exchange(bool save, CSettingsStorage& storage) override;

  WINDOWPLACEMENT m_wp;
};

class CGuiSettings : public CSettingsKey {
 public:
  CWindowPlacementSetting m_placement;  // section "MainWnd"
  uint32_t m_dwSplitterWidth = 0;       // section "MainSplitterWidth"
  CCoolListState m_listState;           // section "FLC"

 protected:
  uint32_t RegisterEntries() override;
};

}  // namespace restavo
