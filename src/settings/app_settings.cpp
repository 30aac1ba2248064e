/*
 * Binds each option to its section and value name in storage, resetting the member to its default
 * just before it is bound.
 */
#include "settings/app_settings.h"

#include <string>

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

  // The recent-image names are numbered from 1. For example, slot 0 binds strImage1 and
  // dwPartition1, and slot 7 binds strImage8 and dwPartition8 when kRecentImageCount is 8.
  for (int i = 0; i < kRecentImageCount; ++i) {
    const std::string number = std::to_string(i + 1);
    m_strRecentImage[i].clear();
    AddEntry(SettingString, &m_strRecentImage[i], "RecentImages", ("strImage" + number).c_str());
    m_dwRecentImagePartition[i] = 0;
    AddEntry(SettingDword, &m_dwRecentImagePartition[i], "RecentImages", ("dwPartition" + number).c_str());
  }
  return 0;
}

}  // namespace restavo
