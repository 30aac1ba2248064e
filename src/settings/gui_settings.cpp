/*
 * Stores the window layout. The placement object exchanges its record as one binary value, and the
 * key registers it together with the splitter width and the list state.
 */
#include "settings/gui_settings.h"

#include <cstring>

#include "platform/result_codes.h"

namespace restavo {

// If the size of WINDOWPLACEMENT changes, the build stops here rather than writing a stored record
// of a different size.
static_assert(sizeof(WINDOWPLACEMENT) == CWindowPlacementSetting::kStoredSize,
              "the stored placement is the record byte for byte");

void CWindowPlacementSetting::Clear() { std::memset(&m_wp, 0, sizeof(m_wp)); }

uint32_t CWindowPlacementSetting::Exchange(bool save, CSettingsStorage& storage) {
  if (save) return storage.WriteBinary("WPData", &m_wp, kStoredSize);

  // The store's binary read copies what fits: a longer value gives its first
  // 44 bytes, a shorter one no placement at all.
  WINDOWPLACEMENT stored;
  uint32_t read = 0;
  const uint32_t code = storage.ReadBinary("WPData", &stored, kStoredSize, read);
  // A missing value and a short read (say 30 of 44 bytes) both clear the placement. A successful
  // read of the wrong size is reported as kErrSettings.
  if (!Succeeded(code) || read != kStoredSize) {
    Clear();
    return Succeeded(code) ? kErrSettings : code;
  }
  // The record is copied in only after a full read, so m_wp never holds part of one.
  m_wp = stored;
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
