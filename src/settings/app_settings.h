// The options key ("\Settings"): the recover options and a few remembered
// values. The bound members follow the base fields in declaration order,
// which is the order in which TransferAll visits them.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_key.h"

namespace restavo {

constexpr int kRecentImageCount = 8;

class CAppSettings : public CSettingsKey {
 public:
  // Section "Options"
  std::string m_strRecoverOutputFolder;
  uint8_t m_bRecoverAlternativeStreams = 1;
  uint8_t m_bRecoverEA = 1;
  uint8_t m_bSaveDirectoryStructure = 0;
  // Section "Misc"
  uint8_t m_bShowSplash = 1;
  uint8_t m_bShow = 1;
  uint32_t m_dwPos = 0;
  std::string m_strLastSearchString;
  uint8_t m_bSearchMatchFullName = 0;
  uint8_t m_bSearchMatchCase = 0;
  // Section "RecentImages": the disk images opened last, newest first (an
  // empty path ends the list), each with the partition read (0: the image
  // itself is the volume).
  std::string m_strRecentImage[kRecentImageCount];
  uint32_t m_dwRecentImagePartition[kRecentImageCount] = {};

 protected:
  uint32_t RegisterEntries() override;
};

}  // namespace restavo
