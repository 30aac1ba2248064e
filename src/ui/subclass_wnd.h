// CSubclassWnd: a hook that sees a window's messages before the window's own
// procedure, without being the window's object. Any number of hooks can sit
// on one window; the newest sees a message first and hands what it does not
// answer to the next older one, the oldest to the procedure the window had
// before the first hook came. Removing the last hook puts that procedure
// back; the window's destruction removes every hook still on it.
//
// Works over windows that a CWnd already owns: the hooks wrap whatever
// procedure the window has when the first one is installed.
#pragma once

#include <windows.h>

#include "winlib/object.h"

namespace restavo {

class CSubclassWnd : public CObject {
  DECLARE_DYNAMIC(CSubclassWnd)

 public:
  CSubclassWnd() = default;
  // Does not unhook: the owner unhooks before the object goes.
  ~CSubclassWnd() override = default;
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // Installs this hook on `window`; null removes it from its window.
  bool HookWindow(HWND window);
  bool IsHooked() const { return m_pWndHooked != nullptr; }
  HWND GetHookedWindow() const { return m_pWndHooked; }

  // Passes the message on to the next older hook, or to the window's saved
  // procedure. Derived hooks answer what they handle and call this for the rest.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Passes on the message being handled now on this thread (the base
  // WindowProc, whatever the hook overrides).
  LRESULT Default();

  // The newest hook of `window`, or null.
  static CSubclassWnd* FindHook(HWND window);
  // Removes every hook of `window`.
  static void UnhookAll(HWND window);

 private:
  friend class CHookMap;
  static LRESULT CALLBACK HookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_pWndHooked = nullptr;
  WNDPROC m_pOldWndProc = nullptr;
  CSubclassWnd* m_pNext = nullptr;
};

}  // namespace restavo
