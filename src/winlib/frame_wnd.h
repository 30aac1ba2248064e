// CFrameWnd: a window that holds docked bars around its first pane, routes
// commands to its active view before its own handlers, keeps its menu and
// toolbar buttons enabled and checked through the command-update handlers,
// and shows each command's prompt in its status bar while a menu item or a
// toolbar button is hot.
#pragma once

#include <string>
#include <vector>

#include "winlib/control_bar.h"
#include "winlib/wnd.h"

namespace restavo {

class CView;
class CStatusBar;

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
  DECLARE_MESSAGE_MAP()

 public:
  // A top-level frame from resource `resourceId`: its title string, menu,
  // accelerators and icon.
  bool LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr);
  // A frame inside another window (a splitter pane).
  bool Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParam = nullptr) override;

  void AddControlBar(CControlBar* bar) { m_bars.push_back(bar); }
  CControlBar* GetControlBar(UINT id) const;
  void ShowControlBar(CControlBar* bar, bool show);
  // Bars docked at the edges, the first pane in what is left.
  virtual void RecalcLayout();

  // Pane 0 of the status bar: a text, or the prompt string of a command.
  void SetMessageText(const char* text);
  void SetMessageText(UINT id);
  virtual std::string GetMessageString(UINT id) const;

  CView* GetActiveView() const { return m_pActiveView; }
  void SetActiveView(CView* view, bool notify = true);

  // Active view, then the frame's own handlers, then the application.
  bool OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) override;
  bool PreTranslateMessage(MSG* message) override;
  // Brings every bar's buttons up to date (at idle time).
  void UpdateControlBars();

  HACCEL m_hAccelTable = nullptr;

  static constexpr DWORD FWS_ADDTOTITLE = 0x00008000;  // a frame-only style bit

 protected:
  // The frame's own handlers and then the application's.
  bool OnCmdMsgOwn(UINT id, int code, void* extra, bool* handlerFound);

  virtual int OnCreate(CREATESTRUCTA* cs);
  virtual bool OnCreateClient(CREATESTRUCTA* cs);
  virtual void OnClose();
  void PostNcDestroy() override { delete this; }
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  LRESULT OnCreateMessage(WPARAM, LPARAM);
  LRESULT OnSizeMessage(WPARAM, LPARAM);
  LRESULT OnCloseMessage(WPARAM, LPARAM);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  LRESULT OnInitMenuPopup(WPARAM, LPARAM);
  LRESULT OnMenuSelect(WPARAM, LPARAM);
  LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
  LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
  void OnBarCheck(UINT id);
  void OnUpdateBarCheck(CCmdUI* state);

  CStatusBar* FindStatusBar() const;

  std::vector<CControlBar*> m_bars;
  CView* m_pActiveView = nullptr;
  UINT m_idleMessage = 57345;  // the status text when no prompt is shown
};

}  // namespace restavo
