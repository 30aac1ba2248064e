// A throttled window paints at most once per interval and loses no region:
// what was held back is painted when the interval is up; unthrottled, every
// paint goes ahead.
#include <gtest/gtest.h>

#include <vector>

#include "ui/paint_throttle.h"

namespace restavo {
namespace {

// Timer id given to the throttle; when OnTimer returns true for a WM_TIMER, Proc returns 0 and
// DefWindowProcA never sees it.
constexpr UINT_PTR kTimer = 7;
constexpr DWORD kIntervalMs = 40;

// Global state because Proc is a plain function with no way back to the fixture; SetUp resets it
// for each test.
struct PaintLog {
  CPaintThrottle* throttle = nullptr;
  bool throttled = false;
  int paints = 0;
  HRGN painted = nullptr;  // everything painted so far
};
PaintLog g_log;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // When PaintNow says no, the handler returns before BeginPaint, so this paint is neither
    // counted nor added to painted.
    if (!g_log.throttle->PaintNow(window, g_log.throttled)) return 0;
    PAINTSTRUCT paint;
    ::BeginPaint(window, &paint);
    // rcPaint bounds the whole update region, so the union can grow past the strips asked for but
    // never misses a part of them.
    HRGN area = ::CreateRectRgnIndirect(&paint.rcPaint);
    ::CombineRgn(g_log.painted, g_log.painted, area, RGN_OR);
    ::DeleteObject(area);
    ::EndPaint(window, &paint);
    ++g_log.paints;
    return 0;
  }
  if (message == WM_TIMER && g_log.throttle->OnTimer(window, static_cast<UINT_PTR>(wParam))) return 0;
  return ::DefWindowProcA(window, message, wParam, lParam);
}

class PaintThrottleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &Proc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PaintThrottleTest";
    ::RegisterClassA(&windowClass);
    // In a later test RegisterClassA fails because the class already exists, and CreateWindowExA
    // still finds it by name.
    m_window = ::CreateWindowExA(0, "PaintThrottleTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(m_window, nullptr);
    g_log = PaintLog{};
    g_log.throttle = &m_throttle;
    g_log.painted = ::CreateRectRgn(0, 0, 0, 0);
    ::UpdateWindow(m_window);  // the first paint, which always goes ahead
    // One pass over the queue so the first update is fully handled before the counters go back to
    // zero; the tests then count only their own paints.
    Pump(0);
    g_log.paints = 0;
    ::SetRectRgn(g_log.painted, 0, 0, 0, 0);
  }
  void TearDown() override {
    ::DestroyWindow(m_window);
    ::DeleteObject(g_log.painted);
  }
  // Dispatches everything queued, sleeps 5 ms and repeats until ms have passed; with 0 it makes
  // one pass and never sleeps.
  static void Pump(DWORD ms) {
    const DWORD start = ::GetTickCount();
    do {
      MSG message;
      while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
      if (ms > 0) ::Sleep(5);
    } while (::GetTickCount() - start < ms);
  }
  // Invalidates ten separate strips, each followed at once by an update.
  std::vector<RECT> InvalidateStrips() {
    std::vector<RECT> strips;
    for (int i = 0; i < 10; ++i) {
      // Strip i covers rows i*20 to i*20+10, so strips are 10 pixels tall with 10-pixel gaps, the
      // last spanning 180 to 190.
      RECT strip = {0, i * 20, 200, i * 20 + 10};
      strips.push_back(strip);
      ::InvalidateRect(m_window, &strip, TRUE);
      ::UpdateWindow(m_window);
    }
    return strips;
  }
  static bool AllPainted(const std::vector<RECT>& strips) {
    for (const RECT& strip : strips) {
      // Only the interior must be covered: strip 3, {0,60,200,70}, is checked as {1,61,199,69}.
      RECT inside = {strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1};
      HRGN piece = ::CreateRectRgnIndirect(&inside);
      const int left = ::CombineRgn(piece, piece, g_log.painted, RGN_DIFF);
      ::DeleteObject(piece);
      if (left != NULLREGION) return false;
    }
    return true;
  }

  HWND m_window = nullptr;
  CPaintThrottle m_throttle{kTimer, kIntervalMs};
};

TEST_F(PaintThrottleTest, ThrottledPaintsAreHeldBackAndNoneIsLost) {
  g_log.throttled = true;
  const std::vector<RECT> strips = InvalidateStrips();
  // The burst of ten updates lets at most one paint through.
  EXPECT_LE(g_log.paints, 1);
  Pump(kIntervalMs * 5);
  EXPECT_TRUE(AllPainted(strips));
  // Five intervals (200 ms) later every strip is painted, in at most two paints beyond the first.
  EXPECT_LE(g_log.paints, 3);
  // Nothing is left to paint.
  RECT update;
  EXPECT_FALSE(::GetUpdateRect(m_window, &update, FALSE));
}

TEST_F(PaintThrottleTest, UnthrottledEveryUpdatePaints) {
  g_log.throttled = false;
  const std::vector<RECT> strips = InvalidateStrips();
  // Each of the ten UpdateWindow calls paints once.
  EXPECT_EQ(10, g_log.paints);
  EXPECT_TRUE(AllPainted(strips));
}

}  // namespace
}  // namespace restavo
