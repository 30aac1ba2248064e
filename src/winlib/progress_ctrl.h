// A thin wrapper over a progress-bar control.
#pragma once

#include "winlib/wnd.h"

namespace restavo {

class CProgressCtrl : public CWnd {
 public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, PROGRESS_CLASSA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, lower, upper); }
  int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, position)); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

}  // namespace restavo
