// CPaintThrottle: lets a window paint at most once per interval while its
// owner says so. A paint asked for sooner is held back: the region is kept
// and the window validated, and when the interval is up the region is
// invalidated again, so the window ends painted exactly as it would have
// been, only fewer times. The folder tree during a scan is the case: the
// worker inserts and re-images folders thousands of times a second, and a
// repaint after each one keeps the user-interface thread (which the next
// blocking send waits for) busy drawing pictures nobody can take in.
#pragma once

#include <windows.h>

namespace restavo {

class CPaintThrottle {
 public:
  CPaintThrottle(UINT_PTR timerId, DWORD intervalMs) : m_timerId(timerId), m_intervalMs(intervalMs) {}
  ~CPaintThrottle();
  CPaintThrottle(const CPaintThrottle&) = delete;
  CPaintThrottle& operator=(const CPaintThrottle&) = delete;

  // On WM_PAINT: true when `window` should paint now; false when the paint
  // was held back (the window is validated and will be asked again).
  bool PaintNow(HWND window, bool throttled);
  // On WM_TIMER: true when `id` is this throttle's; the held region is then
  // invalidated again.
  bool OnTimer(HWND window, UINT_PTR id);

 private:
  UINT_PTR m_timerId;
  DWORD m_intervalMs;
  bool m_painted = false;
  DWORD m_lastPaint = 0;
  HRGN m_held = nullptr;
  bool m_timerSet = false;
};

}  // namespace restavo
