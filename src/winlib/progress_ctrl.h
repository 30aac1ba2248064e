// A progress-bar control that takes bursts of position updates cheaply.
// The workers send a position for every block they handle (tens of
// thousands for a large file); each one reaching the control makes it
// invalidate, which under Wine is a round trip to the server. A position
// that would not move the bar by a pixel is held back instead and handed to
// the control before it handles any other message, so whoever asks (a
// position query, a paint) sees exactly the state every update produced.
#pragma once

#include "winlib/wnd.h"

namespace restavo {

// The width in pixels a bar's filled width is reckoned against: a position
// moves the bar only when position * width / range moves. Asks the system,
// not the window, so a worker may call it.
int ProgressBarWidth(HWND bar);

class CProgressCtrl : public CWnd {
 public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, PROGRESS_CLASSA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, lower, upper); }
  int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, position)); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The control's range and position, read from it once after any change
  // other than a plain position.
  void LearnState();
  // The held-back position, handed to the control.
  void Flush();
  // The bar's filled width in pixels at `position`.
  int FilledWidth(int position) const;

  bool m_stateKnown = false;
  int m_lower = 0;
  int m_upper = 100;
  int m_shownPosition = 0;  // the control's own position
  bool m_holding = false;
  int m_heldPosition = 0;
};

}  // namespace restavo
