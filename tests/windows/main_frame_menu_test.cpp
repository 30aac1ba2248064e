// The context menus of the real main window's folder tree and file list: they
// pop up owner-drawn, their one item ("恢复(&R)") drawn with the recover
// command's toolbar image. The menu is ended from a timer inside its loop
// once the item has been drawn.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/main_frame.h"
#include "res/resource.h"
#include "ui/icon_menu.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

constexpr UINT_PTR kDriveTimer = 78;
constexpr int kGiveUpTicks = 200;

// Sits below the menu's own hook on the view that owns the menu: drawing
// requests and timer messages are passed down to it.
class CDrawSpy : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) m_drawn.push_back(reinterpret_cast<const CIconMenuItem*>(item->itemData));
    }
    if (message == WM_TIMER && wParam == kDriveTimer) {
      ++m_ticks;
      // The records live as long as the menu: read them while it is open.
      if (!m_drawn.empty() && m_command == 0 && m_drawn.front() != nullptr) {
        m_command = m_drawn.front()->m_command;
        m_hasIcon = m_drawn.front()->m_icon != nullptr;
      }
      if (!m_drawn.empty() || m_ticks > kGiveUpTicks) ::EndMenu();
      return 0;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }

  std::vector<const CIconMenuItem*> m_drawn;
  UINT m_command = 0;
  bool m_hasIcon = false;
  int m_ticks = 0;
};

class MainFrameMenus : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    if (MappedSamples().empty()) GTEST_SKIP() << "no sample drives mapped (tools/run-windows-tests.sh maps them)";
  }

  // Pops the view's context menu up with `open` and checks its drawing.
  void ExpectOwnerDrawnMenu(HWND view, void (*open)(HWND view)) {
    CDrawSpy spy;
    spy.HookWindow(view);
    ::SetTimer(view, kDriveTimer, 25, nullptr);
    open(view);
    ::KillTimer(view, kDriveTimer);
    spy.HookWindow(nullptr);
    EXPECT_LT(spy.m_ticks, kGiveUpTicks) << "the menu never drew its item";
    ASSERT_FALSE(spy.m_drawn.empty());
    EXPECT_EQ(spy.m_command, static_cast<UINT>(ID_RECOVER));
    EXPECT_TRUE(spy.m_hasIcon);
    // The menu object went with the call, and its hook with it.
    EXPECT_EQ(CSubclassWnd::FindHook(view), nullptr);
  }

  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameMenus, TreeAndListContextMenusAreOwnerDrawnWithTheRecoverImage) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.Scan(MappedSamples().front().letter));
  const HWND list = session.ListHandle();
  ASSERT_GT(ListView_GetItemCount(list), 0);
  ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  // The keyboard's context-menu key on the list.
  ExpectOwnerDrawnMenu(list, [](HWND view) {
    ::SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view), MAKELPARAM(-1, -1));
  });
  // A right click on the tree, as the control reports it to its parent.
  ExpectOwnerDrawnMenu(session.TreeHandle(), [](HWND view) {
    NMHDR click = {view, static_cast<UINT_PTR>(::GetDlgCtrlID(view)), static_cast<UINT>(NM_RCLICK)};
    ::SendMessageA(::GetParent(view), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  });
  EXPECT_TRUE(session.Close());
}

}  // namespace
}  // namespace test
}  // namespace restavo
