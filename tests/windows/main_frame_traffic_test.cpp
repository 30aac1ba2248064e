// The window told only what changes what it shows ends exactly as the window
// told everything: on each mapped sample, a scan with the root folder shown
// in the list while the worker runs, once with the unseen sends left out and
// once with every send; the tree, the list as the scan left it and the scan
// progress bar's position are compared, and the list against a refill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/message_target.h"
#include "platform/unseen_sends.h"
#include "resource.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

struct ScanOutcome {
  std::vector<TreeRow> tree;
  std::vector<ListRow> list;
  int progress = -1;
  long imageChanges = 0;  // UM_CHILD_IMAGE_CHANGED the frame received
};

// Counts the child-image notices reaching the frame (one frame at a time).
class ImageChangeCounter {
 public:
  explicit ImageChangeCounter(HWND frame) : m_frame(frame) {
    s_count = 0;
    s_proc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ImageChangeCounter::Count)));
  }
  ~ImageChangeCounter() {
    if (::IsWindow(m_frame)) ::SetWindowLongPtrA(m_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_proc));
  }
  long Received() const { return s_count; }

 private:
  static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_CHILD_IMAGE_CHANGED) ++s_count;
    return ::CallWindowProcA(s_proc, window, message, wParam, lParam);
  }

  HWND m_frame;
  static inline WNDPROC s_proc = nullptr;
  static inline long s_count = 0;
};

// F5 on `letter`; the first top-level folder is shown as soon as it exists,
// so that the list grows and changes images while the scan runs.
bool ScanShowingTheRoot(CFrameSession& session, char letter, ScanOutcome* outcome) {
  if (!session.SelectDrive(letter)) return false;
  ImageChangeCounter counter(session.Handle());
  session.Command(ID_OPEN_PARTITION);
  HWND tree = session.TreeHandle();
  if (!PumpUntil([&] {
        return session.Frame() == nullptr || !session.Frame()->IsScanning() || TreeView_GetCount(tree) > 0;
      }))
    return false;
  const HTREEITEM root = TreeView_GetRoot(tree);
  if (root == nullptr || !session.ShowFolder(root)) return false;
  if (!PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsScanning(); })) return false;
  if (!session.Alive()) return false;
  outcome->tree = ReadTree(tree);
  outcome->list = ReadList(session.ListHandle());
  outcome->progress = static_cast<int>(::SendMessageA(session.Frame()->ScanProgress(), PBM_GETPOS, 0, 0));
  outcome->imageChanges = counter.Received();
  return true;
}

void ExpectSameTree(const std::vector<TreeRow>& a, const std::vector<TreeRow>& b) {
  ASSERT_EQ(a.size(), b.size()) << "tree items";
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("tree item " + std::to_string(i) + " " + a[i].text);
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].image, b[i].image);
    EXPECT_EQ(a[i].data, b[i].data);
    EXPECT_EQ(a[i].parent, b[i].parent);
  }
}

void ExpectSameList(const std::vector<ListRow>& a, const std::vector<ListRow>& b) {
  ASSERT_EQ(a.size(), b.size()) << "list rows";
  for (size_t r = 0; r < a.size(); ++r)
    EXPECT_TRUE(a[r] == b[r]) << "row " << r << "\n  " << Describe(a[r]) << "\n  " << Describe(b[r]);
}

class MainFrameTraffic : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    if (MappedSamples().empty()) GTEST_SKIP() << "no sample drives mapped (tools/run-windows-tests.sh maps them)";
  }
  void TearDown() override {
    SetSkipUnseenSends(true);
    FrameTest::TearDown();
  }

  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameTraffic, LeavingOutUnseenSendsChangesNothingShown) {
  long leftOut = 0;
  for (const MappedSample& sample : MappedSamples()) {
    if (sample.name == "LARGE") continue;  // the small samples show the same paths
    SCOPED_TRACE(std::string("drive ") + sample.letter + ": " + sample.name);
    ScanOutcome outcomes[2];
    for (int told = 0; told < 2; ++told) {
      SetSkipUnseenSends(told == 0);
      CFrameSession session(&m_prompt);
      ASSERT_TRUE(session.Created());
      ASSERT_TRUE(ScanShowingTheRoot(session, sample.letter, &outcomes[told]));
      ASSERT_FALSE(outcomes[told].tree.empty());
      // What the scan's incremental updates left equals a fresh fill.
      const HTREEITEM root = TreeView_GetRoot(session.TreeHandle());
      const HTREEITEM other = TreeView_GetChild(session.TreeHandle(), root);
      if (other != nullptr) {
        ASSERT_TRUE(session.ShowFolder(other));
        ASSERT_TRUE(session.ShowFolder(root));
        ExpectSameList(outcomes[told].list, ReadList(session.ListHandle()));
      }
      EXPECT_TRUE(session.Close());
    }
    SetSkipUnseenSends(true);
    ExpectSameTree(outcomes[0].tree, outcomes[1].tree);
    ExpectSameList(outcomes[0].list, outcomes[1].list);
    EXPECT_EQ(outcomes[0].progress, outcomes[1].progress);
    EXPECT_LE(outcomes[0].imageChanges, outcomes[1].imageChanges);
    leftOut += outcomes[1].imageChanges - outcomes[0].imageChanges;
  }
  // Otherwise the comparison above proved nothing.
  EXPECT_GT(leftOut, 0) << "no sample made the scan leave out a child-image notice";
}

}  // namespace
}  // namespace test
}  // namespace restavo
