// A bar docked at the top or the bottom of a frame (toolbar, status bar). The
// frame lays its bars out in creation order and gives the rest of its client
// area to its first pane.
#pragma once

#include "winlib/wnd.h"

namespace restavo {

class CFrameWnd;

// Ids the frame knows its bars and first pane by.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;     // 59392, also the show/hide command
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // 59393, also the show/hide command
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  enum class Dock { top, bottom };

  Dock GetDock() const { return m_dock; }
  // The bar's height when it spans `width` pixels.
  virtual int CalcHeight(int width) = 0;
  // Asks `target` for the state of the bar's commands.
  virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {}

 protected:
  // Makes the window and tells the frame about the bar.
  bool CreateBar(CWnd* parent, const char* className, DWORD style, DWORD exStyle, UINT id, Dock dock);

  Dock m_dock = Dock::top;
};

}  // namespace restavo
