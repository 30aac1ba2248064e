#include "winlib/control_bar.h"

#include "winlib/frame_wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

bool CControlBar::CreateBar(CWnd* parent, const char* className, DWORD style, DWORD exStyle, UINT id, Dock dock) {
  m_dock = dock;
  RECT none = {0, 0, 0, 0};
  if (!CreateEx(exStyle, className, nullptr, style | WS_CHILD, none, parent, id)) return false;
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, parent)) frame->AddControlBar(this);
  return true;
}

}  // namespace restavo
