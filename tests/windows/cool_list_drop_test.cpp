// The list as an OLE drop target, driven in-process through its IDropTarget
// with synthetic points, key states and an empty data object: the highlight
// of accepting entries, the effect of the modifier keys, nothing dropped, and
// the automatic scrolling near the edges on a test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "windows/cool_list_test_host.h"

namespace restavo {
namespace test {

namespace {

// The source allows every ordinary effect by default, so which one the target returns is decided
// by the key state alone.
constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
// Sixty rows are more than the window shows at once, so the list can scroll vertically in both
// directions from the middle.
constexpr int kRowCount = 60;

// Offers no data in any format: the list never looks at what is dragged.
class CEmptyDataObject : public IDataObject {
 public:
  // Only IUnknown and IDataObject are handed out, and each hand-out is counted so that the
  // target's later Release balances it.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // AddRef and Release only count and never delete: the object lives in the fixture, and the tests
  // compare m_references with 1 to see that the target let go of every reference it took.
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--m_references); }
  // Every data query fails with DV_E_FORMATETC, so no format is ever available from this object.
  STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  // The output's target-device pointer is cleared before failing, so a caller never reads an unset
  // pointer.
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // The starting count of 1 is the owner's own reference, and the tests expect it to be back at 1
  // after the drag ends.
  int m_references = 1;
};

// The drop target reads its time from this clock instead of the system tick, so a test moves m_now
// by hand to land exactly on either side of a delay or interval.
class CFakeDragClock : public CDragClock {
 public:
  DWORD TickCount() const override { return m_now; }
  DWORD m_now = 100000;
};

// A row that accepts drops or not, as the test says.
class CDropTestItem : public CTestListItem {
 public:
  // Whether the row accepts drops is fixed when it is made and never changes.
  CDropTestItem(const TestRow& row, bool accepts) : CTestListItem(row), m_accepts(accepts) {}
  bool AcceptsDrop() const override { return m_accepts; }

 private:
  bool m_accepts;
};

// Every third row, starting with the first, accepts drops.
bool Accepts(int index) { return index % 3 == 0; }

// The names are built once and kept in a static, so the pointers handed to each TestRow stay valid
// for the whole run; row i is named "row " followed by 100 + i, e.g. row 0 is "row 100" and row 59
// is "row 159".
const std::vector<std::string>& RowNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (int i = 0; i < kRowCount; ++i) made.push_back("row " + std::to_string(100 + i));
    return made;
  }();
  return names;
}

class CoolListDropTest : public ::testing::Test {
 protected:
  // The rows are added before the fake clock is installed, and with Accepts the rows at indexes 0,
  // 3, 6, 9 and so on accept drops while the others refuse.
  void SetUp() override {
    m_host.reset(new CListTestHost());
    // GTEST_SKIP ends SetUp early, but TearDown still runs, which is why TearDown checks Ready
    // before touching the list.
    if (!m_host->Ready()) GTEST_SKIP() << "no display: no window can be created";
    for (int i = 0; i < kRowCount; ++i) {
      const TestRow row = {RowNames()[static_cast<size_t>(i)].c_str(), static_cast<uint64_t>(i), 20240101, "txt"};
      List().AddItemObject(new CDropTestItem(row, Accepts(i)), false);
    }
    List().GetDropTarget().SetClock(&m_clock);
  }
  void TearDown() override {
    // The clock is detached only when the list exists; destroying the host then frees every row,
    // and s_live reaching 0 shows that no CTestListItem outlived it.
    if (m_host && m_host->Ready()) List().GetDropTarget().SetClock(nullptr);
    m_host.reset();
    EXPECT_EQ(0, CTestListItem::s_live);
  }

  CCoolListCtrl& List() { return m_host->List(); }
  IDropTarget& Target() { return List().GetDropTarget(); }
  HWND ListWindow() { return m_host->ListWindow(); }

  // The screen point of a client point of the list.
  POINTL Screen(POINT client) {
    ::ClientToScreen(ListWindow(), &client);
    return {client.x, client.y};
  }
  // IDropTarget takes screen points, so the centre of the entry's label rectangle is converted
  // from client to screen coordinates.
  POINTL OverEntry(int index) {
    RECT bounds = {};
    ListView_GetItemRect(ListWindow(), index, &bounds, LVIR_LABEL);
    return Screen({(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
  }
  RECT Client() {
    RECT client;
    ::GetClientRect(ListWindow(), &client);
    return client;
  }
  POINTL Centre() {
    const RECT client = Client();
    return Screen({(client.left + client.right) / 2, (client.top + client.bottom) / 2});
  }

  // The allowed mask goes in through the in/out effect argument, and whatever the target writes
  // back is returned.
  DWORD Enter(POINTL at, DWORD keys = MK_LBUTTON, DWORD allowed = kAllEffects) {
    DWORD effect = allowed;
    EXPECT_EQ(S_OK, Target().DragEnter(&m_data, keys, at, &effect));
    return effect;
  }
  DWORD Over(POINTL at, DWORD keys = MK_LBUTTON, DWORD allowed = kAllEffects) {
    DWORD effect = allowed;
    EXPECT_EQ(S_OK, Target().DragOver(keys, at, &effect));
    return effect;
  }

  // Every entry is scanned for LVIS_DROPHILITED, so the result lists the highlighted indexes in
  // ascending order and is empty when none is highlighted.
  std::vector<int> Highlighted() {
    std::vector<int> found;
    for (int i = 0; i < ListView_GetItemCount(ListWindow()); ++i) {
      if (ListView_GetItemState(ListWindow(), i, LVIS_DROPHILITED) != 0) found.push_back(i);
    }
    return found;
  }

  std::unique_ptr<CListTestHost> m_host;
  CEmptyDataObject m_data;
  CFakeDragClock m_clock;
};

TEST_F(CoolListDropTest, HighlightFollowsTheCursorOverEntriesThatAcceptDrops) {
  // Entry 6 is selected first to show that a selection does not keep the drop highlight away.
  ListView_SetItemState(ListWindow(), 6, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(DROPEFFECT_COPY, Enter(OverEntry(0)));
  EXPECT_EQ(std::vector<int>{0}, Highlighted());
  struct Step {
    int entry;
    std::vector<int> highlighted;
  };
  // Entries 1 and 4 refuse drops, so passing over them clears the highlight rather than leaving it
  // on the last accepting entry.
  const Step steps[] = {
      {1, {}},   // refuses drops
      {3, {3}},  //
      {4, {}},   //
      {6, {6}},  // selected, still highlighted
      {9, {9}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("entry " + std::to_string(step.entry));
    EXPECT_EQ(DROPEFFECT_COPY, Over(OverEntry(step.entry))) << "the effect depends on the keys alone";
    EXPECT_EQ(step.highlighted, Highlighted());
  }
  EXPECT_EQ(S_OK, Target().DragLeave());
  EXPECT_TRUE(Highlighted().empty());
  // The data object was AddRef'd during the drag, and a count of 1 after DragLeave means the
  // target released it.
  EXPECT_EQ(1, m_data.m_references) << "the target let go of the data object";
}

TEST_F(CoolListDropTest, DroppingDoesNothingAndLeavesNoHighlight) {
  Enter(OverEntry(3));
  ASSERT_EQ(std::vector<int>{3}, Highlighted());
  DWORD effect = kAllEffects;
  EXPECT_EQ(S_OK, Target().Drop(&m_data, MK_LBUTTON, OverEntry(3), &effect));
  // Even over an accepting entry the drop reports DROPEFFECT_NONE, and the row count shows that
  // nothing was added.
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_EQ(kRowCount, List().GetCount());
  EXPECT_EQ(1, m_data.m_references);
}

TEST_F(CoolListDropTest, EffectFollowsShiftAndCtrl) {
  struct Case {
    DWORD keys;
    DWORD allowed;
    DWORD effect;
  };
  // Shift selects move, Ctrl alone changes nothing, and both together give no effect; when the
  // source does not allow the chosen effect, the one it does allow is returned instead.
  const Case cases[] = {
      {0, kAllEffects, DROPEFFECT_COPY},
      {MK_CONTROL, kAllEffects, DROPEFFECT_COPY},
      {MK_SHIFT, kAllEffects, DROPEFFECT_MOVE},
      {MK_SHIFT | MK_CONTROL, kAllEffects, DROPEFFECT_NONE},
      // A source that refuses the chosen effect gets its alternative.
      {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {0, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {0, DROPEFFECT_LINK, DROPEFFECT_LINK},
  };
  for (const Case& c : cases) {
    // Over moves to entry + 3, which accepts exactly when entry does (0 to 3 both accept, 1 to 4
    // both refuse), so the effect is checked against each kind of entry.
    for (int entry : {0, 1}) {  // accepting or not: the same
      SCOPED_TRACE("keys " + std::to_string(c.keys) + " allowed " + std::to_string(c.allowed) + " entry " +
                   std::to_string(entry));
      EXPECT_EQ(c.effect, Enter(OverEntry(entry), MK_LBUTTON | c.keys, c.allowed));
      EXPECT_EQ(c.effect, Over(OverEntry(entry + 3), MK_LBUTTON | c.keys, c.allowed));
      // Leaving after each case makes every Enter begin a fresh drag.
      Target().DragLeave();
    }
  }
}

TEST_F(CoolListDropTest, TheViewWindowIsRegistered) {
  // A second RegisterDragDrop fails with DRAGDROP_E_ALREADYREGISTERED, which proves the window
  // already has a target, and the failed call registers nothing new.
  EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(ListWindow(), &List().GetDropTarget()));
  EXPECT_TRUE(List().GetDropTarget().IsRegistered());
}

// Scrolling is measured in entries vertically and in pixels horizontally.
struct ScrollPosition {
  int top;
  int x;
  bool operator==(const ScrollPosition& other) const { return top == other.top && x == other.x; }
};

enum Edge { kBottom, kTop, kRight, kLeft };

TEST_F(CoolListDropTest, LingeringInTheBandAlongAnEdgeScrollsThatWay) {
  const int inset = List().GetDropTarget().ScrollInset();
  const DWORD delay = List().GetDropTarget().ScrollDelay();
  const DWORD interval = List().GetDropTarget().ScrollInterval();
  // A 1500-pixel column is wider than the client area, so the list gains a horizontal range to
  // scroll.
  ListView_SetColumnWidth(ListWindow(), 0, 1500);  // a horizontal scroll bar
  auto position = [&] {
    return ScrollPosition{ListView_GetTopIndex(ListWindow()), ::GetScrollPos(ListWindow(), SB_HORZ)};
  };

  struct Case {
    Edge edge;
    const char* name;
    int dTop, dX;  // the sign of one step along each axis
  };
  const Case cases[] = {
      {kBottom, "bottom", 1, 0},
      {kTop, "top", -1, 0},
      {kRight, "right", 0, 1},
      {kLeft, "left", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start in the middle of the content, so every way is open.
    ListView_EnsureVisible(ListWindow(), 0, FALSE);
    ListView_Scroll(ListWindow(), -10000, 0);
    ListView_Scroll(ListWindow(), 200, 0);
    ListView_EnsureVisible(ListWindow(), 40, FALSE);
    const RECT client = Client();
    const int midX = (client.left + client.right) / 2, midY = (client.top + client.bottom) / 2;
    POINT band = {midX, midY};
    switch (c.edge) {
      // The point sits in the middle of the inset-wide band; the right and bottom edges of the
      // client rectangle are exclusive, hence the -1. With inset 16 and bottom 200, y is 191,
      // which is 8 rows in from the last pixel row, 199, just as the top case is 8 rows in from 0.
      case kBottom: band.y = client.bottom - inset / 2 - 1; break;
      case kTop: band.y = client.top + inset / 2; break;
      case kRight: band.x = client.right - inset / 2 - 1; break;
      case kLeft: band.x = client.left + inset / 2; break;
    }

    // The drag enters at the centre, so the band is first reached by the Over that follows.
    Enter(Centre());
    const ScrollPosition start = position();
    const DWORD t0 = m_clock.m_now;
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_SCROLL), Over(Screen(band))) << "scrolling the view shows no drop";
    EXPECT_TRUE(Highlighted().empty()) << "the start of a scroll removes the highlight";
    // The first step needs strictly more than twice the delay since the cursor entered the band:
    // with a delay of 50, a tick 100 after entering does not scroll and a tick 101 after does.
    m_clock.m_now = t0 + 2 * delay;
    Over(Screen(band));
    EXPECT_EQ(start, position()) << "no step before twice the delay";

    m_clock.m_now = t0 + 2 * delay + 1;
    Over(Screen(band));
    ScrollPosition one = position();
    EXPECT_EQ(start.top + c.dTop, one.top);
    if (c.dX != 0) {
      // One horizontal step moves 5 pixels, while one vertical step moves one entry.
      EXPECT_EQ(start.x + c.dX * 5, one.x) << "a horizontal line is 5 pixels";
    } else {
      EXPECT_EQ(start.x, one.x);
    }

    // Later steps need strictly more than one interval since the previous step.
    m_clock.m_now += interval;
    Over(Screen(band));
    EXPECT_EQ(one, position()) << "no step before the interval";
    m_clock.m_now += 1;
    Over(Screen(band));
    EXPECT_EQ(one.top + c.dTop, position().top);
    EXPECT_EQ(one.x + c.dX * 5, position().x);

    // Out of the band: the scrolling stops and the drag is an ordinary one.
    const ScrollPosition stopped = position();
    // Back at the centre the ordinary copy effect returns, and ten intervals of waiting there
    // produce no further scrolling.
    EXPECT_EQ(DROPEFFECT_COPY, Over(Centre()));
    m_clock.m_now += 10 * interval;
    Over(Centre());
    EXPECT_EQ(stopped, position());
    Target().DragLeave();
    m_clock.m_now += 1000;
  }
}

TEST_F(CoolListDropTest, StartOfAScrollRemovesTheHighlight) {
  // An accepting entry next to the bottom band.
  const RECT client = Client();
  const int inset = List().GetDropTarget().ScrollInset();
  // last is the index of the last entry that fits on the page, and last - last % 3 is the nearest
  // accepting entry at or above it, e.g. 10 gives 9.
  const int last = ListView_GetTopIndex(ListWindow()) + ListView_GetCountPerPage(ListWindow()) - 1;
  Enter(OverEntry(last - last % 3));
  ASSERT_EQ(std::vector<int>{last - last % 3}, Highlighted());
  // Moving into the bottom band starts a scroll, which clears the highlight.
  Over(Screen({(client.left + client.right) / 2, client.bottom - inset / 2 - 1}));
  EXPECT_TRUE(Highlighted().empty());
  // Back over the entry, the drag starts again and highlights it.
  Over(OverEntry(last - last % 3));
  EXPECT_EQ(std::vector<int>{last - last % 3}, Highlighted());
  Target().DragLeave();
}

TEST_F(CoolListDropTest, TheBandIsOrdinaryWhereTheListCannotScroll) {
  const RECT client = Client();
  const int inset = List().GetDropTarget().ScrollInset();
  // The list starts at entry 0, so the top band has nothing to scroll toward.
  const POINTL top = Screen({(client.left + client.right) / 2, client.top + inset / 2});
  Enter(Centre());
  EXPECT_EQ(DROPEFFECT_COPY, Over(top)) << "already at the top";
  m_clock.m_now += 10000;
  // Even after a long wait in the band, the effect stays an ordinary copy and the top entry stays
  // at 0.
  EXPECT_EQ(DROPEFFECT_COPY, Over(top));
  EXPECT_EQ(0, ListView_GetTopIndex(ListWindow()));
  Target().DragLeave();
}

// A control with a window of its own registers its target when the window is
// made and answers the drags itself; a scrolling step keeps the keys' effect.
TEST(CoolListOwnWindowDropTest, RegistersOnCreationAndAnswersDragsItself) {
  CListTestHost host;
  if (!host.Ready()) GTEST_SKIP() << "no display: no window can be created";
  CCoolListCtrl list;
  const RECT rect = {0, 0, 300, 200};
  // The control is created as a child of the host frame; registration has to happen at creation,
  // before any drag is made.
  ASSERT_TRUE(list.CreateEx(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, rect,
                            CWnd::FromHandlePermanent(host.Frame()), 0x100));
  EXPECT_TRUE(list.GetDropTarget().IsRegistered());
  list.InsertColumn(0, "name", LVCFMT_LEFT, 200, 0);
  for (int i = 0; i < kRowCount; ++i) {
    const TestRow row = {RowNames()[static_cast<size_t>(i)].c_str(), 0, 20240101, "txt"};
    list.AddItemObject(new CDropTestItem(row, true), false);
  }
  CFakeDragClock clock;
  list.GetDropTarget().SetClock(&clock);
  CEmptyDataObject data;
  auto screen = [&](POINT client) {
    ::ClientToScreen(list.m_hWnd, &client);
    return POINTL{client.x, client.y};
  };
  RECT entry = {};
  ListView_GetItemRect(list.m_hWnd, 1, &entry, LVIR_LABEL);
  DWORD effect = kAllEffects;
  EXPECT_EQ(S_OK, list.GetDropTarget().DragEnter(&data, MK_LBUTTON | MK_SHIFT,
                                                 screen({entry.left + 2, (entry.top + entry.bottom) / 2}), &effect));
  // Shift over an entry gives move, and every row here accepts, so entry 1 is highlighted.
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
  EXPECT_NE(0u, ListView_GetItemState(list.m_hWnd, 1, LVIS_DROPHILITED));

  RECT client;
  ::GetClientRect(list.m_hWnd, &client);
  effect = kAllEffects;
  // Two pixels above the bottom edge is inside the band; the first Over there adds
  // DROPEFFECT_SCROLL to the Shift effect and clears the highlight.
  list.GetDropTarget().DragOver(MK_LBUTTON | MK_SHIFT, screen({client.right / 2, client.bottom - 2}), &effect);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE | DROPEFFECT_SCROLL), effect);
  EXPECT_EQ(0u, ListView_GetItemState(list.m_hWnd, 1, LVIS_DROPHILITED));
  list.GetDropTarget().DragLeave();

  // The clock is detached before the window is destroyed, and destroying the window revokes the
  // registration.
  list.GetDropTarget().SetClock(nullptr);
  list.DestroyWindow();
  EXPECT_FALSE(list.GetDropTarget().IsRegistered()) << "revoked with the window";
  EXPECT_EQ(0, CTestListItem::s_live);
}

// OLE is initialised per thread; a thread without it cannot have the view.
TEST(CoolListDropRegistrationTest, WithoutOleTheViewIsNotCreated) {
  bool created = true;
  bool hostMade = false;
  // A new thread has not initialised OLE; the thread is joined before the flags it writes are
  // read.
  std::thread([&] {
    CWnd frame;
    const RECT rect = {0, 0, 300, 200};
    if (!frame.CreateEx(0, nullptr, "no OLE", WS_OVERLAPPEDWINDOW, rect, nullptr, 0)) return;
    hostMade = true;
    auto* view = new CTestListView;
    created = view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, &frame, kListViewId);
    // A failed Create counts as created only if a child window with the view's id remains in the
    // frame.
    if (!created) created = ::GetDlgItem(frame.m_hWnd, kListViewId) != nullptr;
    frame.DestroyWindow();
  }).join();
  // If even the frame could not be made, the test cannot tell the two cases apart, so it is
  // skipped.
  if (!hostMade) GTEST_SKIP() << "no display: no window can be created";
  EXPECT_FALSE(created);
}

}  // namespace
}  // namespace test
}  // namespace restavo
