// A real list view driven through CCoolListView for the list-control tests:
// a top-level host window (so the list's notifications are reflected back to
// the view, as a frame or splitter does) holding a report-view, owner-data
// list with four columns, and rows whose texts and order the tests choose.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/cool_list_view.h"
#include "ui/type_ahead.h"
#include "windows/list_test_resources.h"
#include "winlib/wnd.h"

namespace restavo {
namespace test {

enum TestColumn { kNameColumn = 0, kSizeColumn = 1, kDateColumn = 2, kKindColumn = 3 };

struct TestRow {
  const char* name;  // code page 936 bytes
  uint64_t size;
  uint32_t date;  // yyyymmdd
  const char* kind;
};

// Names compared as a file list does: character by character in the ANSI
// code page, ASCII letters without case, a double-byte character as one
// character (its two bytes as one number).
inline bool AnsiNameLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    auto next = [](const std::string& s, size_t& at) -> unsigned {
      const unsigned char c = static_cast<unsigned char>(s[at]);
      if (::IsDBCSLeadByte(c) && at + 1 < s.size()) {
        const unsigned value = c << 8 | static_cast<unsigned char>(s[at + 1]);
        at += 2;
        return value;
      }
      ++at;
      return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    };
    const unsigned x = next(a, i), y = next(b, j);
    if (x != y) return x < y;
  }
  return a.size() - i < b.size() - j;
}

// Counts the live rows, so that tests see the control delete them.
class CTestListItem : public CCoolListItem {
 public:
  explicit CTestListItem(const TestRow& row) : m_row(row) { ++s_live; }
  ~CTestListItem() override { --s_live; }

  void GetText(std::string& text, int column) const override {
    char number[32];
    switch (column) {
      case kNameColumn: text = m_row.name; break;
      case kSizeColumn:
        std::snprintf(number, sizeof(number), "%llu", static_cast<unsigned long long>(m_row.size));
        text = number;
        break;
      case kDateColumn:
        std::snprintf(number, sizeof(number), "%04u-%02u-%02u", m_row.date / 10000, m_row.date / 100 % 100,
                      m_row.date % 100);
        text = number;
        break;
      default: text = m_row.kind; break;
    }
  }
  int GetImage() const override { return 0; }
  int GetOverlay() const override { return -1; }
  bool IsLess(const CCoolListItem& other, int column) const override {
    const TestRow& theirs = static_cast<const CTestListItem&>(other).m_row;
    switch (column) {
      case kNameColumn: return AnsiNameLess(m_row.name, theirs.name);
      case kSizeColumn: return m_row.size < theirs.size;
      case kDateColumn: return m_row.date < theirs.date;
      default: return AnsiNameLess(m_row.kind, theirs.kind);
    }
  }
  const char* Name() const { return m_row.name; }

  static int s_live;

 private:
  TestRow m_row;
};

// Time and modifier keys as the test sets them.
class CFakeTypeAheadInput : public CTypeAheadInput {
 public:
  DWORD TickCount() const override { return m_now; }
  bool IsAltOrCtrlDown() const override { return m_modifierDown; }
  DWORD m_now = 1000;
  bool m_modifierDown = false;
};

class CTestListView : public CCoolListView {
 public:
  bool PreCreateWindow(CREATESTRUCTA& cs) override {
    cs.style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
    return CCoolListView::PreCreateWindow(cs);
  }
};

constexpr UINT kListViewId = 0xE900;

class CListTestHost {
 public:
  // `visible` shows the host on the screen (for the screenshot).
  explicit CListTestHost(bool visible = false) : m_oleReady(SUCCEEDED(::OleInitialize(nullptr))) {
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    const RECT frameRect = {40, 40, 40 + 560, 40 + 300};
    if (!m_frame.CreateEx(0, nullptr, "List test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, frameRect, nullptr,
                          0)) {
      return;
    }
    RECT client;
    m_frame.GetClientRect(&client);
    m_view = new CTestListView;
    if (!m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, &m_frame, kListViewId)) {
      m_view = nullptr;  // a window that came and went took its view along
      return;
    }
    CCoolListCtrl& list = m_view->GetListCtrl();
    list.SetTypeAheadInput(&m_input);
    list.InsertColumn(kNameColumn, "\xc3\xfb\xb3\xc6", LVCFMT_LEFT, 180, kNameColumn);     // 名称
    list.InsertColumn(kSizeColumn, "\xb4\xf3\xd0\xa1", LVCFMT_RIGHT, 90, kSizeColumn);     // 大小
    list.InsertColumn(kDateColumn, "\xd0\xde\xb8\xc4\xc8\xd5\xc6\xda", LVCFMT_LEFT, 110, kDateColumn);  // 修改日期
    list.InsertColumn(kKindColumn, "\xc0\xe0\xd0\xcd", LVCFMT_LEFT, 80, kKindColumn);      // 类型
    if (visible) {
      m_frame.ShowWindow(SW_SHOWNORMAL);
      m_frame.UpdateWindow();
    }
  }
  // The list's drop target needs OLE for as long as its window lives.
  ~CListTestHost() {
    Close();
    if (m_oleReady) ::OleUninitialize();
  }
  CListTestHost(const CListTestHost&) = delete;
  CListTestHost& operator=(const CListTestHost&) = delete;

  bool Ready() const { return m_view != nullptr; }
  // Destroys the windows; the view deletes itself with its window.
  void Close() {
    if (m_frame.m_hWnd != nullptr) m_frame.DestroyWindow();
    m_view = nullptr;
  }

  CCoolListCtrl& List() { return m_view->GetListCtrl(); }
  CCoolListView& View() { return *m_view; }
  HWND ListWindow() const { return m_view->m_hWnd; }
  HWND Header() const { return ListView_GetHeader(m_view->m_hWnd); }
  HWND Frame() const { return m_frame.m_hWnd; }
  CFakeTypeAheadInput& Input() { return m_input; }

  void Fill(const std::vector<TestRow>& rows) {
    for (const TestRow& row : rows) List().AddItemObject(new CTestListItem(row), false);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < List().GetCount(); ++i) {
      names.push_back(static_cast<CTestListItem*>(List().GetItemObject(i))->Name());
    }
    return names;
  }
  int IndexOf(const std::string& name) {
    for (int i = 0; i < List().GetCount(); ++i) {
      if (name == static_cast<CTestListItem*>(List().GetItemObject(i))->Name()) return i;
    }
    return -1;
  }
  // Names of the selected entries, in list order.
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (int i = ListView_GetNextItem(ListWindow(), -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(ListWindow(), i, LVNI_SELECTED)) {
      names.push_back(static_cast<CTestListItem*>(List().GetItemObject(i))->Name());
    }
    return names;
  }
  std::string Focused() {
    CCoolListItem* item = List().GetFocusedItemObject();
    return item != nullptr ? static_cast<CTestListItem*>(item)->Name() : "";
  }

  // A left click in the middle of the header item at list-view position
  // `position`, as the mouse gives it.
  void ClickHeader(int position) {
    RECT item;
    Header_GetItemRect(Header(), position, &item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageA(Header(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(Header(), WM_LBUTTONUP, 0, at);
  }
  // A key as the list view receives it; the list reports it to its parent,
  // which hands it back to the view.
  void PressKey(WPARAM key) { ::SendMessageA(ListWindow(), WM_KEYDOWN, key, 1); }

  // The text the list view shows at entry `index`, list-view position `position`.
  std::string ShownText(int index, int position, int capacity = 260) {
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\x7f');
    LVITEMA item = {};
    item.iSubItem = position;
    item.pszText = buffer.data();
    item.cchTextMax = capacity;
    ::SendMessageA(ListWindow(), LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.pszText;
  }

 private:
  bool m_oleReady;
  CWnd m_frame;
  CTestListView* m_view = nullptr;
  CFakeTypeAheadInput m_input;
};

}  // namespace test
}  // namespace restavo
