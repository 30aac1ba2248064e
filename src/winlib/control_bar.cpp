#include "winlib/control_bar.h"

#include "winlib/frame_wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

bool CControlBar::CreateBar(CWnd* parent, const char* className, DWORD style, DWORD exStyle, UINT id, Dock dock) {
  m_dock = dock;
  RECT none = {0, 0, 0, 0};
  // Bars do not paint over siblings laid over them (the drive list over its strip).
  if (!CreateEx(exStyle, className, nullptr, style | WS_CHILD | WS_CLIPSIBLINGS, none, parent, id)) return false;
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, parent)) frame->AddControlBar(this);
  return true;
}

}  // namespace restavo
