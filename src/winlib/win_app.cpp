/*
 * Keeps the single application object and runs the message loop. Run alternates an idle phase,
 * calling OnIdle with a rising count until it declines or a message arrives, with a pumping phase
 * that drains the queue. PumpMessage offers each message to PreTranslateMessage of its window and
 * ancestors before dispatch. AfxWinMain wires the instance and arguments into the object, then
 * calls InitInstance, Run and ExitInstance.
 */
#include "winlib/win_app.h"

#include "platform/user_prompt.h"
#include "winlib/wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
// Set by each CWinApp constructor, so the last one constructed wins; the destructor clears it only
// if it still points at that object.
CWinApp* g_application = nullptr;
}  // namespace

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

CWinApp* AfxGetApp() { return g_application; }

CWnd* AfxGetMainWnd() { return g_application != nullptr ? g_application->m_pMainWnd : nullptr; }

bool CWinApp::PumpMessage() {
  // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop, with the message's wParam
  // as exit code.
  if (::GetMessageA(&m_msgCur, nullptr, 0, 0) <= 0) {
    m_exitCode = static_cast<int>(m_msgCur.wParam);
    return false;
  }
  // The window the message is for, then its ancestors, may translate it
  // (the main frame's accelerators).
  for (HWND walk = m_msgCur.hwnd; walk != nullptr; walk = ::GetParent(walk)) {
    CWnd* window = CWnd::FromHandlePermanent(walk);
    if (window != nullptr && window->PreTranslateMessage(&m_msgCur)) return true;
  }
  // Thread messages have no window, so only the main window gets to translate them.
  if (m_pMainWnd != nullptr && m_msgCur.hwnd == nullptr && m_pMainWnd->PreTranslateMessage(&m_msgCur)) return true;
  ::TranslateMessage(&m_msgCur);
  ::DispatchMessageA(&m_msgCur);
  return true;
}

bool CWinApp::OnIdle(long count) {
  if (count == 0 && m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr) {
    m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  }
  // Returning false asks for no more idle calls, so the bar update runs once per idle period.
  return false;
}

int CWinApp::Run() {
  bool idle = true;
  long idleCount = 0;
  for (;;) {
    MSG peek;
    while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // Painting and timer ticks do not change what the commands allow.
      UINT message = m_msgCur.message;
      if (message != WM_PAINT && message != WM_TIMER && message != 0x0118 /* WM_SYSTIMER */) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

int AfxWinMain(HINSTANCE instance, int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  app->m_hInstance = instance;
  app->m_argc = argc;
  app->m_argv = argv;
  if (!app->InitInstance()) {
    // A main window made before InitInstance failed is destroyed before shut-down.
    if (app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int AfxMessageBox(const char* text, UINT type, const char* caption) {
  // Through the prompt port, which the program shows as a real box and the
  // tests answer.
  return UserPrompt().ShowMessage(text, caption, type);
}

int AfxMessageBox(UINT stringId, UINT type) {
  char text[1024] = "";
  ::LoadStringA(::GetModuleHandleA(nullptr), stringId, text, sizeof(text));
  return AfxMessageBox(text, type);
}

}  // namespace restavo
