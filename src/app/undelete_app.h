// The application object: brings the program up in a fixed order (platform
// services, settings, help path, the "debug" switch, the main frame) and
// saves the options at the end.
#pragma once

#include "app/window_prompt.h"
#include "settings/registry_storage.h"
#include "winlib/win_app.h"

namespace restavo {

class CUndeleteApp : public CWinApp {
  DECLARE_MESSAGE_MAP()

 public:
  CUndeleteApp() = default;

  bool InitInstance() override;
  int ExitInstance() override;

  char m_programFolder[1024] = "";
  CRegistryStorage m_settingsStorage;

 private:
  void OnAppAbout();
  void OnAppExit();

  std::string m_helpFilePath;
  CWindowPrompt m_prompt;
  bool m_oleStarted = false;
};

}  // namespace restavo
