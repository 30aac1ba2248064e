// CHeaderCtrl: the header of a report-view list, over a borrowed handle,
// one method per message (ANSI).
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace restavo {

class CHeaderCtrl {
 public:
  explicit CHeaderCtrl(HWND header = nullptr) : m_hWnd(header) {}

  HWND GetSafeHwnd() const { return m_hWnd; }

  int GetItemCount() const { return static_cast<int>(Send(HDM_GETITEMCOUNT)); }
  bool GetItem(int index, HDITEMA& item) const {
    return Send(HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
  }
  bool SetItem(int index, const HDITEMA& item) {
    return Send(HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
  }
  // The left-to-right order of the items as item indices, `count` of them.
  bool GetOrderArray(int* order, int count) const {
    return Send(HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)) != 0;
  }
  bool SetOrderArray(int count, const int* order) {
    return Send(HDM_SETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)) != 0;
  }
  bool GetItemRect(int index, RECT& rect) const {
    return Send(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != 0;
  }
  bool GetWindowRect(RECT& rect) const { return ::GetWindowRect(m_hWnd, &rect) != FALSE; }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }

  HWND m_hWnd;
};

}  // namespace restavo
