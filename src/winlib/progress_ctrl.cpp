/*
 * Holds back position updates on a progress bar that would not change its filled width in pixels,
 * and passes them on only when another message arrives. WindowProc learns the range and position
 * once, through LearnState, after any change it cannot follow. It compares filled widths through
 * FilledWidth and ProgressBarWidth. Flush sends the held position before any other message is
 * handled.
 */
#include "winlib/progress_ctrl.h"

#include <commctrl.h>

namespace restavo {

LRESULT CProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PBM_SETPOS && m_hWnd != nullptr) {
    // Messages other than reads and paints clear m_stateKnown, so after a range change the range
    // and position are read again here.
    if (!m_stateKnown) LearnState();
    // The control keeps a position inside its range, and answers with the
    // one it held before.
    int position = static_cast<int>(wParam);
    if (position < m_lower) position = m_lower;
    if (position > m_upper) position = m_upper;
    // The position the caller would have seen from the control, the held one when one is pending.
    const int previous = m_holding ? m_heldPosition : m_shownPosition;
    // With range 0..1000 and a bar 200 pixels wide, positions 0 to 4 all fill 0 pixels, so a move
    // from 2 to 4 is only held.
    if (FilledWidth(position) == FilledWidth(m_shownPosition)) {
      m_heldPosition = position;
      // A held position equal to the one shown needs no later Flush.
      m_holding = position != m_shownPosition;
      return previous;
    }
    m_holding = false;
    CWnd::WindowProc(message, wParam, lParam);
    m_shownPosition = position;
    return previous;
  }
  // The held position reaches the control before the message, so a query or paint sees it.
  Flush();
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  // Anything else may have moved the range or the position.
  if (message != PBM_GETPOS && message != PBM_GETRANGE && message != WM_PAINT && message != WM_ERASEBKGND)
    m_stateKnown = false;
  return result;
}

void CProgressCtrl::LearnState() {
  PBRANGE range = {};
  CWnd::WindowProc(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  m_lower = range.iLow;
  m_upper = range.iHigh;
  m_shownPosition = static_cast<int>(CWnd::WindowProc(PBM_GETPOS, 0, 0));
  m_holding = false;
  m_stateKnown = true;
}

void CProgressCtrl::Flush() {
  if (!m_holding) return;
  m_holding = false;
  // Goes straight to the base procedure, so it is not held back a second time.
  CWnd::WindowProc(PBM_SETPOS, static_cast<WPARAM>(m_heldPosition), 0);
  m_shownPosition = m_heldPosition;
}

int ProgressBarWidth(HWND bar) {
  RECT client = {};
  if (bar == nullptr || !::GetClientRect(bar, &client)) return 0;
  return client.right;
}

int CProgressCtrl::FilledWidth(int position) const {
  const long long span = static_cast<long long>(m_upper) - m_lower;
  if (span <= 0) return 0;
  // The product is formed in 64 bits, since position times width may overflow an int on large
  // ranges.
  return static_cast<int>((static_cast<long long>(position) - m_lower) * ProgressBarWidth(m_hWnd) / span);
}

}  // namespace restavo
