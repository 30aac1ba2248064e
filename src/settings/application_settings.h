// The program's two settings keys and how start-up brings them in.
#pragma once

#include <cstdint>

#include "settings/app_settings.h"
#include "settings/gui_settings.h"
#include "settings/settings_storage.h"

namespace restavo {

// HKEY_CURRENT_USER\Software\Velmark\Restavo
extern const char kSettingsRootPath[];
extern const char kOptionsKeyPath[];  // "\Settings"
extern const char kLayoutKeyPath[];   // "\GUI"
extern const char kDefaultRecoverOutputFolder[];  // "C:\Recovered Files\"

// Options: saved whole when the application exits; values changed in dialogs
// are saved at once with TransferOne.
extern CAppSettings g_appSettings;
// Window layout: saved whole when the main frame is destroyed.
extern CGuiSettings g_guiSettings;

// Start-up: opens the root in `storage`, attaches and loads the options, puts
// the default output folder in place (saved at once, so that it is stored
// before the window shows), then attaches and loads the window layout. Both
// keys keep using `storage`, which must outlive them or be detached by
// clearing their m_storage. Failures keep the defaults and are not reported;
// the result is the root's, for diagnostics only.
uint32_t LoadApplicationSettings(CSettingsStorage& storage);

}  // namespace restavo
