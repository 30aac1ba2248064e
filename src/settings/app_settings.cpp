#include "settings/app_settings.h"

namespace restavo {

uint32_t CAppSettings::RegisterEntries() {
  m_strRecoverOutputFolder.clear();
  AddEntry(SettingString, &m_strRecoverOutputFolder, "Options", "strRecoverOutputFolder");
  m_bRecoverAlternativeStreams = 1;
  AddEntry(SettingBool, &m_bRecoverAlternativeStreams, "Options", "bRecoverAlternativeStreams");
  m_bRecoverEA = 1;
  AddEntry(SettingBool, &m_bRecoverEA, "Options", "bRecoverEA");
  m_bSaveDirectoryStructure = 0;
  AddEntry(SettingBool, &m_bSaveDirectoryStructure, "Options", "bSaveDirectoryStructure");

  m_bShowSplash = 1;
  AddEntry(SettingBool, &m_bShowSplash, "Misc", "bShowSplash");
  m_bShow = 1;
  AddEntry(SettingBool, &m_bShow, "Misc", "bShow");
  m_dwPos = 0;
  AddEntry(SettingDword, &m_dwPos, "Misc", "dwPos");
  m_strLastSearchString.clear();
  AddEntry(SettingString, &m_strLastSearchString, "Misc", "strLastSearchString");
  m_bSearchMatchFullName = 0;
  AddEntry(SettingBool, &m_bSearchMatchFullName, "Misc", "bSearchMatchFullName");
  m_bSearchMatchCase = 0;
  AddEntry(SettingBool, &m_bSearchMatchCase, "Misc", "bSearchMatchCase");
  return 0;
}

}  // namespace restavo
