/*
 * Defines the program's two settings keys and the start-up load that ties both of them to one
 * storage and reads them in.
 */
#include "settings/application_settings.h"

#include <string>

namespace restavo {

const char kSettingsRootPath[] = "HKEY_CURRENT_USER\\Software\\Velmark\\Restavo";
const char kOptionsKeyPath[] = "\\Settings";
const char kLayoutKeyPath[] = "\\GUI";
const char kDefaultRecoverOutputFolder[] = "C:\\Recovered Files\\";

// Constructed in this order, options first, before the application object uses them.
CAppSettings g_appSettings;
CGuiSettings g_guiSettings;

uint32_t LoadApplicationSettings(CSettingsStorage& storage) {
  // The root's result is only returned. Both keys are attached and read whatever it says.
  const uint32_t rootCode = storage.OpenRoot(kSettingsRootPath);

  g_appSettings.Attach(kOptionsKeyPath);
  g_appSettings.m_storage = &storage;
  g_appSettings.TransferAll(false);

  bool empty;
  {
    CSectionLock lock(g_appSettings.m_lock);
    empty = g_appSettings.m_strRecoverOutputFolder.empty();
  }
  // Only the default folder is written back, through TransferOne, and not the whole key.
  if (empty) {
    CSectionLock lock(g_appSettings.m_lock);
    g_appSettings.m_strRecoverOutputFolder = kDefaultRecoverOutputFolder;
    g_appSettings.TransferOne(true, &g_appSettings.m_strRecoverOutputFolder);
  }

  g_guiSettings.Attach(kLayoutKeyPath);
  g_guiSettings.m_storage = &storage;
  g_guiSettings.TransferAll(false);
  return rootCode;
}

}  // namespace restavo
