// Window hooks: chain order, removal while a message is being handled, the
// window procedure put back, and hooks over windows a CWnd already owns.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/subclass_wnd.h"
#include "winlib/wnd.h"

namespace restavo {
namespace {

constexpr UINT kProbe = WM_APP + 7;

// Who saw kProbe, in order, ending with "window" for the window's own procedure.
std::vector<std::string> g_seen;
WPARAM g_windowWParam = 0;
LPARAM g_windowLParam = 0;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    g_seen.push_back("window");
    g_windowWParam = wParam;
    g_windowLParam = lParam;
    return 42;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

const char* RecordingClass() {
  static const char* name = [] {
    WNDCLASSA recording = {};
    recording.lpfnWndProc = RecordingProc;
    recording.hInstance = ::GetModuleHandleA(nullptr);
    recording.lpszClassName = "RestavoHookTestWindow";
    ::RegisterClassA(&recording);
    return "RestavoHookTestWindow";
  }();
  return name;
}

// A hook that notes kProbe and may run an action (unhooking) before passing it on.
class CRecordingHook : public CSubclassWnd {
 public:
  explicit CRecordingHook(std::string name) : m_name(std::move(name)) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kProbe) return CSubclassWnd::WindowProc(message, wParam, lParam);
    g_seen.push_back(m_name);
    if (m_onProbe) {
      auto action = m_onProbe;
      m_onProbe = nullptr;
      action();
    }
    return Default();
  }

  std::string m_name;
  std::function<void()> m_onProbe;
};

class SubclassWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    m_window = ::CreateWindowExA(0, RecordingClass(), "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(m_window, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(m_window)) ::DestroyWindow(m_window);
  }

  std::vector<std::string> Probe(WPARAM wParam = 1, LPARAM lParam = 2) {
    g_seen.clear();
    EXPECT_EQ(::SendMessageA(m_window, kProbe, wParam, lParam), 42);
    return g_seen;
  }
  WNDPROC CurrentProc() const { return reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_window, GWLP_WNDPROC)); }

  HWND m_window = nullptr;
};

using Seen = std::vector<std::string>;

TEST_F(SubclassWndTest, NewestHookFirstAndProcedureBackAfterTheLast) {
  CRecordingHook older("older"), newer("newer");
  older.HookWindow(m_window);
  newer.HookWindow(m_window);
  EXPECT_EQ(CSubclassWnd::FindHook(m_window), &newer);
  EXPECT_EQ(Probe(), (Seen{"newer", "older", "window"}));

  newer.HookWindow(nullptr);
  EXPECT_FALSE(newer.IsHooked());
  EXPECT_EQ(Probe(), (Seen{"older", "window"}));

  older.HookWindow(nullptr);
  EXPECT_EQ(CurrentProc(), &RecordingProc);
  EXPECT_EQ(CSubclassWnd::FindHook(m_window), nullptr);
  EXPECT_EQ(Probe(), (Seen{"window"}));
}

TEST_F(SubclassWndTest, UnhookingTheOlderLeavesTheNewerPassingOn) {
  CRecordingHook older("older"), newer("newer");
  older.HookWindow(m_window);
  newer.HookWindow(m_window);
  older.HookWindow(nullptr);
  EXPECT_EQ(Probe(), (Seen{"newer", "window"}));
  newer.HookWindow(nullptr);
  EXPECT_EQ(CurrentProc(), &RecordingProc);
}

TEST_F(SubclassWndTest, HooksRemovedWhileHandlingStillPassTheMessageOn) {
  CRecordingHook older("older"), newer("newer");
  older.HookWindow(m_window);
  newer.HookWindow(m_window);

  // The handling hook removes itself: the message still goes down the chain.
  newer.m_onProbe = [&] { newer.HookWindow(nullptr); };
  EXPECT_EQ(Probe(), (Seen{"newer", "older", "window"}));
  EXPECT_EQ(Probe(), (Seen{"older", "window"}));

  // A hook removes the older one below it: that one no longer sees it.
  newer.HookWindow(m_window);
  newer.m_onProbe = [&] { older.HookWindow(nullptr); };
  EXPECT_EQ(Probe(), (Seen{"newer", "window"}));

  // The last hook removes itself mid-message: the window's own procedure
  // is back and still gets this message.
  newer.m_onProbe = [&] { newer.HookWindow(nullptr); };
  EXPECT_EQ(Probe(), (Seen{"newer", "window"}));
  EXPECT_EQ(CurrentProc(), &RecordingProc);
}

TEST_F(SubclassWndTest, DefaultPassesOnExactlyTheMessageBeingHandled) {
  CRecordingHook hook("hook");
  hook.HookWindow(m_window);
  Probe(0x1234, 0x5678);
  EXPECT_EQ(g_windowWParam, 0x1234u);
  EXPECT_EQ(g_windowLParam, 0x5678);
  hook.HookWindow(nullptr);
}

TEST_F(SubclassWndTest, DestroyingTheWindowUnhooksEverything) {
  CRecordingHook older("older"), newer("newer");
  older.HookWindow(m_window);
  newer.HookWindow(m_window);
  ASSERT_TRUE(::DestroyWindow(m_window));
  EXPECT_FALSE(older.IsHooked());
  EXPECT_FALSE(newer.IsHooked());
  EXPECT_EQ(CSubclassWnd::FindHook(m_window), nullptr);
}

// A window object whose message map answers kProbe after noting it.
class CProbeWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kProbe) g_seen.push_back("object");
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(SubclassWndTest, ChainsWithAWindowObject) {
  CProbeWnd object;
  ASSERT_TRUE(object.SubclassWindow(m_window));
  CRecordingHook hook("hook");
  hook.HookWindow(m_window);
  EXPECT_EQ(Probe(), (Seen{"hook", "object", "window"}));

  // The object lets go while the hook stays: the hook still reaches the
  // window's own procedure, and after unhooking only that one is left.
  object.UnsubclassWindow();
  EXPECT_EQ(Probe(), (Seen{"hook", "window"}));
  hook.HookWindow(nullptr);
  EXPECT_EQ(Probe(), (Seen{"window"}));
  EXPECT_EQ(CurrentProc(), &RecordingProc);
  EXPECT_EQ(Probe(), (Seen{"window"}));
}

TEST_F(SubclassWndTest, WindowObjectOutlivesItsHooks) {
  CProbeWnd object;
  ASSERT_TRUE(object.SubclassWindow(m_window));
  CRecordingHook hook("hook");
  hook.HookWindow(m_window);
  hook.HookWindow(nullptr);
  EXPECT_EQ(CurrentProc(), &CWnd::StandardWindowProc);
  EXPECT_EQ(Probe(), (Seen{"object", "window"}));
  object.UnsubclassWindow();
  EXPECT_EQ(CurrentProc(), &RecordingProc);
}

}  // namespace
}  // namespace restavo
