// The shared tree behaviour against a real tree control, driven through
// CWin32TreeControl.
#include "platform/win32/win32_tree_control.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "../core/tree_control_checks.h"

namespace restavo {
namespace test {

namespace {

// A tree control in a hidden window, destroyed with the port that drives it.
class CHiddenTreeControl : public CWin32TreeControl {
 public:
  CHiddenTreeControl() {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    m_frame = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    Attach(::CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | TVS_HASLINES | TVS_HASBUTTONS, 0, 0, 200, 300,
                             m_frame, nullptr, ::GetModuleHandleA(nullptr), nullptr));
  }
  ~CHiddenTreeControl() override {
    if (m_frame != nullptr) ::DestroyWindow(m_frame);
  }

 private:
  HWND m_frame;
};

}  // namespace

// Without a display (Wine's tests run headless unless Xvfb is there) no window
// can be made: the checks are skipped then, not failed.
struct Win32TreeMaker {
  static std::unique_ptr<CTreeControl> Make() {
    auto tree = std::unique_ptr<CHiddenTreeControl>(new CHiddenTreeControl());
    if (tree->Handle() == nullptr) return nullptr;
    return std::unique_ptr<CTreeControl>(tree.release());
  }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TreeControlBehaviour, Win32TreeMaker);

TEST(Win32TreeControlTest, RefusesTheNullItemAndAMissingWindow) {
  CHiddenTreeControl tree;
  if (tree.Handle() == nullptr) GTEST_SKIP() << "no display: no window can be created";
  const TreeItem item = tree.InsertItem(kTreeRoot, kTreeLast, "kept", 1, 1, 5);
  ASSERT_NE(item, 0u);
  EXPECT_FALSE(tree.DeleteItem(0));  // would empty the control
  EXPECT_EQ(tree.GetChild(kTreeRoot), item);

  CWin32TreeControl detached;
  EXPECT_EQ(detached.InsertItem(kTreeRoot, kTreeLast, "x", 1, 1, 0), 0u);
  EXPECT_FALSE(detached.GetItem(item, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(detached.GetChild(kTreeRoot), 0u);
}

}  // namespace test
}  // namespace restavo
