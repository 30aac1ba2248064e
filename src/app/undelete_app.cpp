/*
 * Brings the program up and takes it down. InitInstance starts OLE and the common controls,
 * installs the window prompt, loads the settings, sets the help file path from the program's
 * folder, applies the debug arguments and creates the main frame. ExitInstance saves the settings,
 * then removes the prompt and stops OLE.
 */
#include "app/undelete_app.h"

#include <objbase.h>
#include <ole2.h>

#include <cstring>

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "diagnostics/debug_log.h"
#include "resource.h"
#include "settings/application_settings.h"

namespace restavo {

BEGIN_MESSAGE_MAP(CUndeleteApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

bool CUndeleteApp::InitInstance() {
  // OLE for the file list's drop target; the common controls the windows use.
  m_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  SetUserPrompt(&m_prompt);

  LoadApplicationSettings(m_settingsStorage);

  // The buffer is passed one byte short and terminated by hand because GetModuleFileNameA may
  // leave a cut-off path unterminated; the folder is what comes before the last backslash.
  DWORD length = ::GetModuleFileNameA(nullptr, m_programFolder, sizeof(m_programFolder) - 1);
  m_programFolder[length < sizeof(m_programFolder) ? length : sizeof(m_programFolder) - 1] = '\0';
  if (char* last = std::strrchr(m_programFolder, '\\')) *last = '\0';
  m_helpFilePath = std::string(m_programFolder) + "\\Restavo.chm";
  // m_pszHelpFilePath points into m_helpFilePath, so that string must not be reassigned while the
  // pointer is in use.
  m_pszHelpFilePath = m_helpFilePath.c_str();

  ApplyDebugArguments(g_debugLog, m_argc, m_argv);

  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | CFrameWnd::FWS_ADDTOTITLE)) {
    // A frame whose window was never made is not deleted by its window.
    if (frame->m_hWnd == nullptr) delete frame;
    m_pMainWnd = nullptr;
    return false;
  }
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  return true;
}

int CUndeleteApp::ExitInstance() {
  // The settings are written back before the prompt and OLE are taken down.
  g_appSettings.TransferAll(true);
  SetUserPrompt(nullptr);
  if (m_oleStarted) ::OleUninitialize();
  return CWinApp::ExitInstance();
}

void CUndeleteApp::OnAppAbout() {
  CAboutDialog about;
  about.DoModal();
}

void CUndeleteApp::OnAppExit() {
  // Exit posts WM_CLOSE so the frame's own close handling runs, rather than ending the message
  // loop directly.
  if (m_pMainWnd != nullptr) m_pMainWnd->PostMessage(WM_CLOSE);
}

}  // namespace restavo
