#include "settings/gui_settings.h"

#include <cstring>
#include <vector>

#include "platform/result_codes.h"

namespace restavo {

static_assert(sizeof(WINDOWPLACEMENT) == CWindowPlacementSetting::kStoredSize,
              "the stored placement is the record byte for byte");

void CWindowPlacementSetting::Clear() { std::memset(&m_wp, 0, sizeof(m_wp)); }

uint32_t CWindowPlacementSetting::Exchange(bool save, CSettingsStorage& storage) {
  if (save) return storage.WriteBinary("WPData", &m_wp, kStoredSize);

  // The whole value is read so that a longer one is refused rather than cut.
  std::vector<uint8_t> bytes;
  uint32_t size = 0;
  const uint32_t code = storage.ReadRaw("WPData", bytes, size);
  if (!Succeeded(code) || size != kStoredSize || bytes.size() != kStoredSize) {
    Clear();
    return Succeeded(code) ? kErrSettings : code;
  }
  std::memcpy(&m_wp, bytes.data(), kStoredSize);
  return code;
}

uint32_t CGuiSettings::RegisterEntries() {
  m_placement.Clear();
  AddEntry(SettingObject, static_cast<CSettingsObject*>(&m_placement), "MainWnd", "cpdWP");
  m_dwSplitterWidth = 0;
  AddEntry(SettingDword, &m_dwSplitterWidth, "MainSplitterWidth", "dwSplitterWidth");
  m_listState = CCoolListState();
  AddEntry(SettingObject, static_cast<CSettingsObject*>(&m_listState), "FLC", "cpdFLC");
  return 0;
}

}  // namespace restavo
