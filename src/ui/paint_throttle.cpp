/*
 * Limits how often a window paints: on each WM_PAINT, PaintNow either lets the paint through and
 * records its tick, or adds the pending update region to m_held, validates the window and sets a
 * timer for the rest of the interval. OnTimer then invalidates that region, so the next WM_PAINT
 * brings it back.
 */
#include "ui/paint_throttle.h"

namespace restavo {

CPaintThrottle::~CPaintThrottle() {
  if (m_held != nullptr) ::DeleteObject(m_held);
}

bool CPaintThrottle::PaintNow(HWND window, bool throttled) {
  const DWORD now = ::GetTickCount();
  // Unsigned subtraction keeps this test right across the tick count's wrap. The first paint and
  // any unthrottled paint go straight through.
  if (!throttled || !m_painted || now - m_lastPaint >= m_intervalMs) {
    m_painted = true;
    m_lastPaint = now;
    return true;
  }
  if (m_held == nullptr) m_held = ::CreateRectRgn(0, 0, 0, 0);
  HRGN asked = ::CreateRectRgn(0, 0, 0, 0);
  if (m_held == nullptr || asked == nullptr) {
    if (asked != nullptr) ::DeleteObject(asked);
    return true;  // nowhere to keep the region: paint rather than lose it
  }
  if (::GetUpdateRgn(window, asked, FALSE) > NULLREGION) ::CombineRgn(m_held, m_held, asked, RGN_OR);
  ::DeleteObject(asked);
  ::ValidateRect(window, nullptr);
  if (!m_timerSet) {
    const DWORD waited = now - m_lastPaint;
    // Only the rest of the interval is waited. For example, with a 100 ms interval and 30 ms since
    // the last paint, the timer fires after 70 ms.
    m_timerSet = ::SetTimer(window, m_timerId, m_intervalMs - waited, nullptr) != 0;
    if (!m_timerSet) {
      // Without a timer nothing would ask again: give the region back now.
      ::InvalidateRgn(window, m_held, TRUE);
      ::SetRectRgn(m_held, 0, 0, 0, 0);
      m_lastPaint = now - m_intervalMs;
    }
  }
  return false;
}

bool CPaintThrottle::OnTimer(HWND window, UINT_PTR id) {
  if (id != m_timerId) return false;
  ::KillTimer(window, m_timerId);
  m_timerSet = false;
  if (m_held != nullptr) {
    ::InvalidateRgn(window, m_held, TRUE);
    ::SetRectRgn(m_held, 0, 0, 0, 0);
  }
  return true;
}

}  // namespace restavo
