// A static splitter: a fixed grid of panes (here one row of columns) that the
// user resizes by dragging the bar between two columns. Panes are made from
// their runtime class.
#pragma once

#include <vector>

#include "winlib/wnd.h"

namespace restavo {

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
  DECLARE_MESSAGE_MAP()

 public:
  bool CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = 0xE900 /* the frame's first pane */);
  // Makes pane (row, column) from `type`, `size.cx` pixels wide.
  bool CreateView(int row, int column, const CRuntimeClass* type, SIZE size);
  CWnd* GetPane(int row, int column) const;
  static UINT IdFromRowCol(int row, int column) { return 0xE900 + static_cast<UINT>(row * 16 + column); }

  void SetColumnInfo(int column, int ideal, int minimum);
  void GetColumnInfo(int column, int* current, int* minimum) const;
  void RecalcLayout();

  static constexpr int kBarWidth = 5;

 private:
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnSetCursor(WPARAM, LPARAM);
  LRESULT OnSetFocusMessage(WPARAM, LPARAM);
  // The column whose right edge bar lies under x, or -1.
  int HitBar(int x) const;

  int m_rows = 0;
  int m_columns = 0;
  std::vector<int> m_idealWidths;
  std::vector<int> m_minimumWidths;
  int m_dragging = -1;  // the bar being dragged
  int m_dragOffset = 0;
};

}  // namespace restavo
