// CWnd: an object over a window handle. Messages reach the object through one
// window procedure that finds it by a window property and looks the message
// up in the object's message map; what the map does not handle goes to the
// window's previous procedure (the class's own, or DefWindowProc).
//
// Windows of any class can be given an object: Create... attaches it before
// the window's first message (through a creation hook), SubclassWindow
// attaches it to a window that already exists. A parent sends its children's
// notifications (WM_NOTIFY, WM_COMMAND from controls) back to the child's
// object first ("reflection"), so a control class handles its own events.
#pragma once

#include <string>

#include "winlib/cmd_target.h"

namespace restavo {

class CFrameWnd;

class CWnd : public CCmdTarget {
 public:
  DECLARE_DYNAMIC(CWnd)

  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object attached to a window, or null.
  static CWnd* FromHandlePermanent(HWND window);

  // Creates a window of `className` (null: the library's plain class) with
  // this object attached from its first message on.
  bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* createParam = nullptr);
  // The overridable creation that panes are made with (a class's own window
  // class, styles and defaults).
  virtual bool Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* createParam = nullptr);
  virtual bool PreCreateWindow(CREATESTRUCTA& cs);

  // Takes over an existing window (typically a dialog's control).
  bool SubclassWindow(HWND window);
  bool SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  // Shares a handle without taking over its messages (a wrapper).
  void Attach(HWND window) { m_hWnd = window; }
  HWND Detach();

  bool DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A parent's notification about this control, offered to this control's
  // reflected handlers.
  virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Accelerators and other translation before dispatch; true when consumed.
  virtual bool PreTranslateMessage(MSG* message);
  // The previous window procedure's handling of the message being handled.
  LRESULT Default();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default for an owner-drawn menu item: the drawing of the menu object
  // its menu is attached to (CMenu::AttachPermanent). False when there is none.
  bool DrawMenuItem(DRAWITEMSTRUCT* item);
  // After the last message (WM_NCDESTROY); windows that own their object
  // delete it here.
  virtual void PostNcDestroy() {}

  // The frame this window lies in (the nearest CFrameWnd ancestor), or null.
  CFrameWnd* GetParentFrame() const;
  CWnd* GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  void SetDlgCtrlID(int id) { ::SetWindowLongPtrA(m_hWnd, GWLP_ID, id); }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam) != FALSE;
  }

  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
  bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
  void MoveWindow(int x, int y, int width, int height, bool repaint = true) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(const RECT& rect, bool repaint = true) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
  }
  bool SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags) != FALSE;
  }
  bool ShowWindow(int command) { return ::ShowWindow(m_hWnd, command) != FALSE; }
  bool IsWindowVisible() const { return ::IsWindowVisible(m_hWnd) != FALSE; }
  bool EnableWindow(bool enable = true) { return ::EnableWindow(m_hWnd, enable) != FALSE; }
  bool IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd) != FALSE; }
  void SetRedraw(bool redraw = true) { SendMessage(WM_SETREDRAW, redraw, 0); }
  void Invalidate(bool erase = true) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void RedrawWindow(UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, flags);
  }
  HWND SetFocus() { return ::SetFocus(m_hWnd); }
  void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
  std::string GetWindowText() const;
  void SetFont(HFONT font, bool redraw = true) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
  bool KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id) != FALSE; }
  HWND SetParent(HWND parent) { return ::SetParent(m_hWnd, parent); }
  void SetMenu(HMENU menu) { ::SetMenu(m_hWnd, menu); }
  HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // The window procedure every object-backed window runs.
  static LRESULT CALLBACK StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The library's plain window class (registered on first use).
  static const char* PlainWindowClass();

 protected:
  bool AttachObject(HWND window, WNDPROC previous);
  // The reflected handler of a control notification, called or, with `query`,
  // only found.
  bool CallReflected(UINT message, UINT code, WPARAM wParam, LPARAM lParam, LRESULT* result);

  WNDPROC m_pfnSuper = nullptr;
  // The message being handled on this thread, for Default().
  static thread_local const MSG* t_currentMessage;

  friend LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
};

// Brings `window` into the creation hook: the next window created on this
// thread is attached to it. Used by CreateEx and by dialogs.
class CCreationScope {
 public:
  explicit CCreationScope(CWnd* window);
  ~CCreationScope();
  CCreationScope(const CCreationScope&) = delete;
  CCreationScope& operator=(const CCreationScope&) = delete;

 private:
  CWnd* m_previous;
  HHOOK m_hook;
};

// The private message a frame answers by updating its bars' command states.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

}  // namespace restavo
