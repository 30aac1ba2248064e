// A CMessageTarget over a real window: SendMessageA to its HWND.
#pragma once

#include "platform/message_target.h"

namespace restavo {

class CWindowTarget : public CMessageTarget {
 public:
  explicit CWindowTarget(HWND window = nullptr) : m_hWnd(window) {}
  void Attach(HWND window) { m_hWnd = window; }
  HWND Handle() const { return m_hWnd; }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    return m_hWnd != nullptr ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
  }

 private:
  HWND m_hWnd;
};

}  // namespace restavo
