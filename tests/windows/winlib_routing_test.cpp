// The class library's message machinery on real windows: message maps and
// their chaining, reflection of child notifications, command routing through
// a frame, its view and the application, and command updates reaching menu
// items and toolbar buttons.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/cool_list_view.h"
#include "winlib/frame_wnd.h"
#include "winlib/tool_bar.h"
#include "winlib/view.h"
#include "winlib/win_app.h"

namespace restavo {
namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kBaseOnly = WM_APP + 2;

class CBaseWindow : public CWnd {
  DECLARE_MESSAGE_MAP()

 public:
  std::vector<std::string> calls;

 protected:
  LRESULT OnPing(WPARAM, LPARAM) { return 1; }
  LRESULT OnBaseOnly(WPARAM, LPARAM) { return 10; }
};

// CBaseWindow answers kPing with 1 and kBaseOnly with 10. The derived map below replaces only
// kPing.
BEGIN_MESSAGE_MAP(CBaseWindow, CWnd)
  ON_MESSAGE(kPing, OnPing)
  ON_MESSAGE(kBaseOnly, OnBaseOnly)
END_MESSAGE_MAP()

class CDerivedWindow : public CBaseWindow {
  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT OnPingAgain(WPARAM, LPARAM) { return 2; }
};

BEGIN_MESSAGE_MAP(CDerivedWindow, CBaseWindow)
  ON_MESSAGE(kPing, OnPingAgain)
END_MESSAGE_MAP()

// A child that handles its own notifications once its parent reflects them.
class CReflectingChild : public CWnd {
  DECLARE_MESSAGE_MAP()

 public:
  int clicks = 0;
  int changes = 0;

 protected:
  // The value stored in *result becomes the return value of the parent's WM_NOTIFY, which the test
  // checks as 7.
  void OnClick(NMHDR*, LRESULT* result) {
    ++clicks;
    *result = 7;
  }
  void OnChange() { ++changes; }
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
  ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

RECT Box() { return RECT{0, 0, 200, 100}; }

TEST(WindowMessageMap, DerivedHandlerWinsAndUnhandledFallsToTheBase) {
  CDerivedWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "map", WS_OVERLAPPEDWINDOW, Box(), nullptr, 0));
  EXPECT_EQ(window.SendMessage(kPing), 2);
  EXPECT_EQ(window.SendMessage(kBaseOnly), 10);
  // Nothing in either map: the window's previous procedure answers.
  EXPECT_EQ(window.SendMessage(WM_GETTEXTLENGTH), 3);
  window.DestroyWindow();
  // Destroying the window also clears the object's handle.
  EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST(WindowMessageMap, ParentReflectsChildNotificationsToTheChild) {
  CBaseWindow parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, Box(), nullptr, 0));
  CReflectingChild child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, Box(), &parent, 42));

  // The fields are hwndFrom, idFrom and code. The reflection is expected to reach the child named
  // here.
  NMHDR header = {child.m_hWnd, 42, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 42, reinterpret_cast<LPARAM>(&header)), 7);
  // A control notification carries the control id in the low word of wParam, the code in the high
  // word, and the child's handle in lParam.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(42, EN_CHANGE), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.clicks, 1);
  EXPECT_EQ(child.changes, 1);
  parent.DestroyWindow();
}

TEST(WindowMessageMap, SubclassingAnExistingWindowAndGivingItBack) {
  HWND plain = ::CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  auto original = ::GetWindowLongPtrA(plain, GWLP_WNDPROC);
  {
    CDerivedWindow window;
    ASSERT_TRUE(window.SubclassWindow(plain));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), &window);
    EXPECT_EQ(::SendMessageA(plain, kPing, 0, 0), 2);
    // A second object must be refused while the window already has one. The temporary is destroyed
    // right after the failed call.
    EXPECT_FALSE(CDerivedWindow().SubclassWindow(plain)) << "a window has one object";
  }
  // The object went first: the window has its own procedure again.
  EXPECT_EQ(::GetWindowLongPtrA(plain, GWLP_WNDPROC), original);
  // Once the object is destroyed, the handle no longer maps to any object.
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  ::DestroyWindow(plain);
}

// --- command routing and updates -------------------------------------------

std::vector<std::string> g_handled;

class CRoutingApp : public CWinApp {
  DECLARE_MESSAGE_MAP()
  void OnAppCommand() { g_handled.push_back("app 202"); }
};
BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
  ON_COMMAND(202, OnAppCommand)
END_MESSAGE_MAP()

class CRoutingView : public CView {
  DECLARE_MESSAGE_MAP()
  void OnViewCommand() { g_handled.push_back("view 200"); }
};
BEGIN_MESSAGE_MAP(CRoutingView, CView)
  ON_COMMAND(200, OnViewCommand)
END_MESSAGE_MAP()

class CRoutingFrame : public CFrameWnd {
  DECLARE_MESSAGE_MAP()

 public:
  CRoutingView* view = nullptr;
  CToolBar bar;
  bool enable300 = false;

 protected:
  // The view is made as the first pane and set as the active view. That is what puts it ahead of
  // the frame when commands are routed.
  bool OnCreateClient(CREATESTRUCTA*) override {
    view = new CRoutingView;
    RECT box = Box();
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, box, this, AFX_IDW_PANE_FIRST)) return false;
    SetActiveView(view);
    return true;
  }
  void PostNcDestroy() override {}  // the test owns the frame
  void OnFrame200() { g_handled.push_back("frame 200"); }
  void OnFrame201() { g_handled.push_back("frame 201"); }
  // This empty handler exists only so command 302 has a handler. That alone keeps 302 enabled in
  // the update test.
  void OnCommand302() {}
  void OnFrame300() { g_handled.push_back("frame 300"); }
  // The item is always checked, and it is enabled only while enable300 is set.
  void OnUpdate300(CCmdUI* state) {
    state->Enable(enable300);
    state->SetCheck(1);
  }
};
BEGIN_MESSAGE_MAP(CRoutingFrame, CFrameWnd)
  ON_COMMAND(200, OnFrame200)
  ON_COMMAND(201, OnFrame201)
  ON_COMMAND(302, OnCommand302)
  ON_COMMAND(300, OnFrame300)
  ON_UPDATE_COMMAND_UI(300, OnUpdate300)
END_MESSAGE_MAP()

TEST(WindowCommandRouting, ActiveViewThenFrameThenApplication) {
  CRoutingApp app;
  CRoutingFrame frame;
  RECT box = Box();
  // The frame is created through CWnd::CreateEx with an explicit qualification. The view still
  // appears, since command 200 reaches it.
  ASSERT_TRUE(frame.CWnd::CreateEx(0, nullptr, "routing", WS_OVERLAPPEDWINDOW, box, nullptr, 0));
  app.m_pMainWnd = &frame;
  g_handled.clear();
  // The expected order is: 200 is taken by the view, so the frame's 200 never runs; 201 reaches
  // the frame; 202 reaches the application; and nobody handles 203, which adds nothing.
  for (UINT id : {200u, 201u, 202u, 203u}) frame.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  EXPECT_EQ(g_handled, (std::vector<std::string>{"view 200", "frame 201", "app 202"}));
  frame.DestroyWindow();
  // The application's pointer is cleared before the frame object goes out of scope.
  app.m_pMainWnd = nullptr;
}

// A command reaches its handler only while its rule enables it, whether it
// comes from an accelerator or a button the toolbar has not updated yet.
TEST(WindowCommandRouting, ADisabledCommandIsNotRun) {
  CRoutingApp app;
  CRoutingFrame frame;
  RECT box = Box();
  ASSERT_TRUE(frame.CWnd::CreateEx(0, nullptr, "disabled", WS_OVERLAPPEDWINDOW, box, nullptr, 0));
  app.m_pMainWnd = &frame;
  ASSERT_TRUE(frame.bar.CreateEx(&frame));
  g_handled.clear();
  // In each pass the command is sent twice, once with high word 1 (the accelerator form) and once
  // as a click from the toolbar. The pass with enable300 false must add nothing.
  for (bool enabled : {false, true}) {
    frame.enable300 = enabled;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(300, 1), 0);
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), reinterpret_cast<LPARAM>(frame.bar.m_hWnd));
  }
  // Exactly two entries means both forms ran in the enabled pass and neither ran in the disabled
  // pass.
  EXPECT_EQ(g_handled, (std::vector<std::string>{"frame 300", "frame 300"}));
  frame.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

TEST(WindowCommandRouting, UpdatesReachMenuItemsAndToolbarButtons) {
  CRoutingApp app;
  CRoutingFrame frame;
  RECT box = Box();
  ASSERT_TRUE(frame.CWnd::CreateEx(0, nullptr, "updates", WS_OVERLAPPEDWINDOW, box, nullptr, 0));
  app.m_pMainWnd = &frame;

  // 300: its update handler decides; 301: no handler at all, so disabled;
  // 302: a command handler and no update handler, so enabled.
  HMENU menu = ::CreatePopupMenu();
  for (UINT id : {300u, 301u, 302u}) ::AppendMenuA(menu, MF_STRING, id, "item");
  // WM_INITMENUPOPUP runs the update rules for each item. enable300 is still false at this point,
  // so 300 comes out grayed but checked.
  frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  auto state = [&](UINT id) { return ::GetMenuState(menu, id, MF_BYCOMMAND); };
  EXPECT_TRUE(state(300) & MF_GRAYED);
  EXPECT_TRUE(state(300) & MF_CHECKED);
  EXPECT_TRUE(state(301) & MF_GRAYED);
  EXPECT_FALSE(state(302) & MF_GRAYED);

  ASSERT_TRUE(frame.bar.CreateEx(&frame));
  TBBUTTON buttons[3] = {};
  UINT ids[3] = {300, 301, 302};
  for (int i = 0; i < 3; ++i) {
    buttons[i].idCommand = static_cast<int>(ids[i]);
    // Every button starts enabled, so a disabled button afterwards can only come from the update.
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON;
    buttons[i].iString = -1;
  }
  frame.bar.SendMessage(TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
  frame.enable300 = true;
  // WM_IDLEUPDATECMDUI with TRUE runs the update rules for the toolbar's buttons, this time with
  // 300 enabled.
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  auto enabled = [&](UINT id) { return frame.bar.SendMessage(TB_ISBUTTONENABLED, id) != 0; };
  EXPECT_TRUE(enabled(300));
  EXPECT_TRUE(frame.bar.SendMessage(TB_ISBUTTONCHECKED, 300) != 0);
  EXPECT_FALSE(enabled(301));
  EXPECT_TRUE(enabled(302));

  ::DestroyMenu(menu);
  frame.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

TEST(WindowRuntimeClass, DynamicCreationAndCheckedDownCast) {
  // CCoolListView supports dynamic creation. The object it makes must report its own class name
  // and count as a CListView.
  CObject* made = RUNTIME_CLASS(CCoolListView)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CListView)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CCoolListView");
  delete made;
  CRoutingFrame frame;
  CWnd* asWindow = &frame;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFrameWnd, asWindow), &frame);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CView, asWindow), nullptr);
  // A null pointer downcasts to null instead of failing.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFrameWnd, static_cast<CWnd*>(nullptr)), nullptr);
  CObject* tree = RUNTIME_CLASS(CTreeView)->CreateObject();
  // CTreeView still has runtime class data, since it answers IsDerivedFrom below, but CreateObject
  // gives nothing for it.
  EXPECT_EQ(tree, nullptr) << "a class without dynamic creation makes nothing";
  EXPECT_TRUE(RUNTIME_CLASS(CTreeView)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(RUNTIME_CLASS(CWnd)->IsDerivedFrom(RUNTIME_CLASS(CView)));
}

}  // namespace
}  // namespace restavo
