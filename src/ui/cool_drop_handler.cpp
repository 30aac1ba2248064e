/*
 * Turns packed scroll codes into position differences and applies them through OnScrollBy.
 * OnScrollBy drops any axis without a usable bar and checks the rest against the bar's range. It
 * then hands the move to ScrollContent. ScrolledPosition and ScrollLimit are the pure and the
 * window-reading halves of that computation.
 */
#include "ui/cool_drop_handler.h"

#include <algorithm>
#include <climits>

namespace restavo {

namespace {

// The position a scroll code asks for, from the current one.
int ScrolledPosition(int current, UINT code, UINT position, int line, int page) {
  switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    // Thumb tracking takes the caller's position as it stands; the drop target passes 0 with line
    // codes.
    case SB_THUMBTRACK: return static_cast<int>(position);
    case SB_TOP: return 0;
    // The largest int, so the difference reaches past any end; OnScrollBy judges movement against
    // ScrollLimit.
    case SB_BOTTOM: return 0x7FFFFFFF;
    default: return current;
  }
}

// The highest position the bar's thumb can reach.
int ScrollLimit(HWND window, int bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!::GetScrollInfo(window, bar, &info)) return 0;
  // Example: nMax 99 and nPage 10 give 99 - 9 = 90; a page of 0 leaves nMax itself, and any
  // negative result becomes 0.
  return std::max(info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0), 0);
}

}  // namespace

bool CCoolDropHandler::OnScroll(UINT code, UINT position, bool doScroll) {
  const HWND window = GetWindow();
  if (window == nullptr) return false;
  const int oldX = ::GetScrollPos(window, SB_HORZ);
  const int oldY = ::GetScrollPos(window, SB_VERT);
  const int x = ScrolledPosition(oldX, code & 0xFF, position, m_lineX, m_pageX);
  // A byte of 0xFF reaches the default case and leaves that axis where it is.
  const int y = ScrolledPosition(oldY, (code >> 8) & 0xFF, position, m_lineY, m_pageY);
  // Differences taken in 64 bits: a jump to the end from a negative
  // position must not wrap.
  const auto clampToInt = [](long long value) {
    return static_cast<int>(std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX));
  };
  const SIZE by = {clampToInt(static_cast<long long>(x) - oldX), clampToInt(static_cast<long long>(y) - oldY)};
  const bool result = OnScrollBy(by, doScroll);
  // Paints the invalidated area at once instead of waiting for a later paint message.
  if (result && doScroll) ::UpdateWindow(window);
  return result;
}

bool CCoolDropHandler::CanScroll(int bar) const {
  const HWND control = GetScrollBarCtrl(bar);
  // A shared bar control decides by being enabled; otherwise the window's own scroll-bar style bit
  // decides.
  if (control != nullptr) return ::IsWindowEnabled(control) != FALSE;
  const LONG_PTR style = ::GetWindowLongPtrA(GetWindow(), GWL_STYLE);
  return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

bool CCoolDropHandler::OnScrollBy(SIZE by, bool doScroll) {
  const HWND window = GetWindow();
  if (window == nullptr) return false;
  if (!CanScroll(SB_VERT)) by.cy = 0;
  if (!CanScroll(SB_HORZ)) by.cx = 0;
  const auto moved = [window](int bar, LONG delta) {
    const int old = ::GetScrollPos(window, bar);
    const long long wanted = static_cast<long long>(old) + delta;
    // The clamp to 0..ScrollLimit only decides whether the bar would move; ScrollContent still
    // receives the unclamped by.
    const int position = static_cast<int>(std::min<long long>(std::max<long long>(wanted, 0), ScrollLimit(window, bar)));
    return position != old;
  };
  const bool movesX = moved(SB_HORZ, by.cx);
  const bool movesY = moved(SB_VERT, by.cy);
  // With doScroll false this is the whole answer: true means at least one axis would move.
  if (!movesX && !movesY) return false;
  if (doScroll) ScrollContent(by.cx, by.cy);
  return true;
}

}  // namespace restavo
