// The frame's creation geometry as a table of screens and stored placements,
// and the window layout (placement, splitter width, list columns) written
// when the window closes and applied when the next one is created.
#include <gtest/gtest.h>

#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "windows/main_frame_harness.h"
#include "windows/settings_registry_test.h"

namespace restavo {
namespace test {
namespace {

TEST(FrameGeometry, FromTheScreenOrTheStoredPlacement) {
  WINDOWPLACEMENT stored = {};
  // 44 is sizeof(WINDOWPLACEMENT); the copy below with length 40 checks that a placement whose
  // length does not match is ignored and the screen default used instead.
  stored.length = 44;
  stored.rcNormalPosition = {100, 50, 700, 450};
  WINDOWPLACEMENT wrongLength = stored;
  wrongLength.length = 40;
  struct Case {
    int screenWidth, screenHeight;
    const WINDOWPLACEMENT* placement;
    FrameGeometry frame;
    int splitter;
  };
  // At 1024x768 the frame is 682x512 at (171,128), two thirds of the screen and centred, and the
  // splitter 227, a third of that width; 800x600 and 0x0 get fixed frames, while 801x601 already
  // follows the two-thirds rule.
  const Case cases[] = {
      {1024, 768, nullptr, {171, 128, 682, 512}, 227},
      {800, 600, nullptr, {30, 30, 740, 540}, 246},
      {1920, 1080, nullptr, {320, 180, 1280, 720}, 426},
      {801, 601, nullptr, {133, 100, 534, 400}, 178},
      {0, 0, nullptr, {60, 60, 640, 400}, 213},
      {1024, 768, &stored, {100, 50, 600, 400}, 200},
      {1024, 768, &wrongLength, {171, 128, 682, 512}, 227},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) +
                 (c.placement != nullptr ? " stored" : ""));
    const FrameGeometry frame = ComputeFrameGeometry(c.screenWidth, c.screenHeight, c.placement);
    EXPECT_EQ(frame.left, c.frame.left);
    EXPECT_EQ(frame.top, c.frame.top);
    EXPECT_EQ(frame.width, c.frame.width);
    EXPECT_EQ(frame.height, c.frame.height);
    // Zero stands for no stored width, so the default comes from the frame, for the stored
    // placement 600 / 3 = 200.
    EXPECT_EQ(DefaultSplitterWidth(0, frame), c.splitter);
    // A nonzero width is returned unchanged, whatever the frame.
    EXPECT_EQ(DefaultSplitterWidth(300, frame), 300);
  }
}

class MainFrameSettings : public FrameTest {
 protected:
  CRecordingPrompt m_prompt;
};

int SplitterWidth(CMainFrame* frame) {
  int current = 0, minimum = 0;
  // Column 0 is the left pane; only its current width is used, the minimum is discarded.
  frame->Splitter().GetColumnInfo(0, &current, &minimum);
  return current;
}

int ColumnWidth(HWND list, int column) {
  return static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
}

TEST_F(MainFrameSettings, LayoutWrittenAtExitIsRestoredAtTheNextCreation) {
  {
    CFrameSession first(&m_prompt);
    ASSERT_TRUE(first.Created());
    CMainFrame* frame = first.Frame();
    // Moving and sizing the frame before the close makes the saved placement differ from the
    // screen default the second session would otherwise get.
    ASSERT_TRUE(::SetWindowPos(first.Handle(), nullptr, 90, 70, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE));
    frame->Splitter().SetColumnInfo(0, 250, 0);
    frame->Splitter().RecalcLayout();
    // The new width takes effect through the message loop, so the close waits until it reads 250.
    ASSERT_TRUE(PumpUntil([&] { return SplitterWidth(frame) == 250; }));
    ::SendMessageA(first.ListHandle(), LVM_SETCOLUMNWIDTH, 1, 97);
    ASSERT_TRUE(first.Close());
  }
  // The close has written the layout under the GUI key before the second session is created.
  EXPECT_TRUE(KeyExists(RestavoKey("GUI")));

  CFrameSession second(&m_prompt);
  ASSERT_TRUE(second.Created());
  RECT rect;
  ASSERT_TRUE(::GetWindowRect(second.Handle(), &rect));
  EXPECT_EQ(rect.left, 90);
  EXPECT_EQ(rect.top, 70);
  EXPECT_EQ(rect.right - rect.left, 640);
  EXPECT_EQ(rect.bottom - rect.top, 480);
  EXPECT_EQ(SplitterWidth(second.Frame()), 250);
  EXPECT_EQ(ColumnWidth(second.ListHandle(), 1), 97);
}

TEST_F(MainFrameSettings, FirstCreationTakesTheScreenDefault) {
  CFrameSession session(&m_prompt);
  ASSERT_TRUE(session.Created());
  HDC screen = ::GetDC(nullptr);
  // No placement is passed, so the expected frame is the default for the primary screen's
  // resolution.
  const FrameGeometry expected =
      ComputeFrameGeometry(::GetDeviceCaps(screen, HORZRES), ::GetDeviceCaps(screen, VERTRES), nullptr);
  ::ReleaseDC(nullptr, screen);
  RECT rect;
  ASSERT_TRUE(::GetWindowRect(session.Handle(), &rect));
  EXPECT_EQ(rect.left, expected.left);
  EXPECT_EQ(rect.top, expected.top);
  EXPECT_EQ(rect.right - rect.left, expected.width);
  EXPECT_EQ(rect.bottom - rect.top, expected.height);
  EXPECT_EQ(SplitterWidth(session.Frame()), DefaultSplitterWidth(0, expected));
}

}  // namespace
}  // namespace test
}  // namespace restavo
