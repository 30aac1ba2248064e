// The application object: start-up and shut-down overridables around the
// message loop, which translates accelerators through the main window and,
// whenever the queue runs empty, brings the main window's bars up to date.
#pragma once

#include "winlib/cmd_target.h"

namespace restavo {

class CWnd;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  CWinApp();
  ~CWinApp() override;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return m_exitCode; }
  virtual int Run();
  // Idle-time work; returns true while more is wanted.
  virtual bool OnIdle(long count);
  // Fetches, translates and dispatches one message; false on WM_QUIT.
  bool PumpMessage();

  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  const char* m_pszHelpFilePath = nullptr;
  const char* m_pszAppName = nullptr;
  int m_argc = 0;
  char** m_argv = nullptr;

 private:
  int m_exitCode = 0;
  MSG m_msgCur = {};
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The entry that WinMain hands over to: start-up, loop, shut-down.
int AfxWinMain(HINSTANCE instance, int argc, char** argv);

// A message box with the application's name (string 57344) as caption unless
// one is given, shown through the user-prompt port.
int AfxMessageBox(const char* text, UINT type = MB_OK, const char* caption = nullptr);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);

}  // namespace restavo
