// The progress bar's handling of position bursts: a position that does not
// move the bar by a pixel is held back, yet every query and every other
// message finds the control exactly where the updates put it.
#include "winlib/progress_ctrl.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

namespace restavo {
namespace test {
namespace {

class ProgressCtrlBurst : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    if (parent == nullptr) GTEST_SKIP() << "no display to make windows on";
    m_parent.Attach(parent);
    const RECT rect = {0, 0, 150, 20};
    ASSERT_TRUE(m_bar.Create(WS_VISIBLE | PBS_SMOOTH, rect, &m_parent, 1));
    m_bar.SetRange32(0, 1000000);
  }
  void TearDown() override {
    if (m_parent.m_hWnd != nullptr) ::DestroyWindow(m_parent.Detach());
  }

  // The control's own position, asked of it past the holding-back.
  int ControlPosition() { return static_cast<int>(m_bar.DefWindowProc(PBM_GETPOS, 0, 0)); }

  CWnd m_parent;
  CProgressCtrl m_bar;
};

TEST_F(ProgressCtrlBurst, SubPixelStepsAreHeldUntilAnythingElseArrives) {
  // 1,000,000 units over 150 pixels: a pixel is 6,667 units.
  EXPECT_EQ(m_bar.SetPos(1), 0);
  EXPECT_EQ(m_bar.SetPos(2), 1);
  EXPECT_EQ(m_bar.SetPos(3), 2);
  EXPECT_EQ(ControlPosition(), 0);
  EXPECT_EQ(m_bar.GetPos(), 3);
  EXPECT_EQ(ControlPosition(), 3);
}

TEST_F(ProgressCtrlBurst, StepsThatMoveTheBarReachTheControlAtOnce) {
  struct Step {
    int position;
    int controlHolds;
  } steps[] = {{100, 0}, {500000, 500000}, {500001, 500000}, {0, 0}, {2000000, 1000000}, {-5, 0}};
  int previous = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    EXPECT_EQ(m_bar.SetPos(step.position), previous);
    EXPECT_EQ(ControlPosition(), step.controlHolds);
    previous = step.position < 0 ? 0 : step.position > 1000000 ? 1000000 : step.position;
  }
  EXPECT_EQ(m_bar.GetPos(), 0);
}

TEST_F(ProgressCtrlBurst, ARangeChangeFollowsTheHeldPosition) {
  m_bar.SetPos(5);
  m_bar.SetRange32(0, 10);
  EXPECT_EQ(ControlPosition(), 5);
  // Now every unit is pixels wide: nothing is held.
  EXPECT_EQ(m_bar.SetPos(6), 5);
  EXPECT_EQ(ControlPosition(), 6);
}

}  // namespace
}  // namespace test
}  // namespace restavo
