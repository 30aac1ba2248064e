/*
 * Lays out a single row of column panes, each a child window whose id comes from IdFromRowCol,
 * with a kBarWidth gap between neighbours that the user drags. CreateStatic sizes the width
 * vectors and CreateView makes each pane from its runtime class. RecalcLayout places the panes
 * from the ideal widths. The last column takes the rest of the client area. A drag begins in
 * OnLButtonDown with mouse capture. OnMouseMove rewrites the dragged column's ideal width and lays
 * out again, and OnLButtonUp ends the drag. HitBar and GetColumnInfo read the panes' current
 * window widths rather than the stored ideals.
 */
#include "winlib/splitter_wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
END_MESSAGE_MAP()

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
  // Any other row count fails before the vectors are sized, so every column index elsewhere
  // assumes row 0.
  if (rows != 1 || columns < 1) return false;  // only the one-row layout is needed
  m_rows = rows;
  m_columns = columns;
  m_idealWidths.assign(static_cast<size_t>(columns), 0);
  m_minimumWidths.assign(static_cast<size_t>(columns), 0);
  RECT rect = {0, 0, 0, 0};
  if (parent != nullptr) parent->GetClientRect(&rect);
  // The splitter starts out the size of the parent's client area, or empty without a parent.
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

bool CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* type, SIZE size) {
  if (row != 0 || column < 0 || column >= m_columns || type == nullptr) return false;
  // Returns false when the runtime class does not make a CWnd.
  CWnd* pane = DYNAMIC_DOWNCAST(CWnd, type->CreateObject());
  if (pane == nullptr) return false;
  m_idealWidths[static_cast<size_t>(column)] = size.cx;
  RECT rect = {0, 0, size.cx, size.cy};
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, IdFromRowCol(row, column))) {
    // A pane whose window was never made is not deleted by its window.
    if (pane->m_hWnd == nullptr) delete pane;
    return false;
  }
  return true;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
  // Finds the pane by its control id, so it returns null for a cell never made.
  return FromHandlePermanent(GetDlgItem(static_cast<int>(IdFromRowCol(row, column))));
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (column < 0 || column >= m_columns) return;
  m_idealWidths[static_cast<size_t>(column)] = ideal;
  m_minimumWidths[static_cast<size_t>(column)] = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int* current, int* minimum) const {
  *current = 0;
  *minimum = 0;
  if (column < 0 || column >= m_columns) return;
  *minimum = m_minimumWidths[static_cast<size_t>(column)];
  if (HWND pane = GetDlgItem(static_cast<int>(IdFromRowCol(0, column)))) {
    RECT rect;
    ::GetWindowRect(pane, &rect);
    *current = rect.right - rect.left;
  }
}

void CSplitterWnd::RecalcLayout() {
  RECT client;
  GetClientRect(&client);
  int height = client.bottom - client.top;
  int x = 0;
  for (int column = 0; column < m_columns; ++column) {
    bool last = column == m_columns - 1;
    // For example, with a client width of 500, two columns and an ideal width of 200, column 0
    // gets 200 at x 0. Column 1 starts at 205 and gets 295.
    int width = last ? client.right - x : m_idealWidths[static_cast<size_t>(column)];
    // A column other than the last leaves room for its bar, so a large ideal width never pushes
    // the bar past the right edge.
    int room = client.right - x - (last ? 0 : kBarWidth);
    if (width > room) width = room;
    if (width < 0) width = 0;
    if (HWND pane = GetDlgItem(static_cast<int>(IdFromRowCol(0, column)))) {
      ::MoveWindow(pane, x, 0, width, height, TRUE);
    }
    // The bar's gap is added even after the last column, where nothing follows.
    x += width + kBarWidth;
  }
  // Every pane repaints whole, children included: a pane moved or resized
  // only repaints what it newly uncovers, while the frame's own background
  // may have been painted over its old area (the list and its header would
  // stay blank until something else invalidated them).
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// With a column 0 that is currently 200 wide, x from 200 to 204 hits bar 0; the last column has no
// bar.
int CSplitterWnd::HitBar(int x) const {
  int right = 0;
  for (int column = 0; column + 1 < m_columns; ++column) {
    int current = 0, minimum = 0;
    GetColumnInfo(column, &current, &minimum);
    right += current;
    if (x >= right && x < right + kBarWidth) return column;
    right += kBarWidth;
  }
  return -1;
}

LRESULT CSplitterWnd::OnSize(WPARAM, LPARAM) {
  RecalcLayout();
  return 0;
}

LRESULT CSplitterWnd::OnLButtonDown(WPARAM, LPARAM lParam) {
  // The coordinate is sign-extended, since a captured mouse left of the window gives a negative x.
  int x = static_cast<short>(LOWORD(lParam));
  m_dragging = HitBar(x);
  if (m_dragging >= 0) {
    int current = 0, minimum = 0;
    GetColumnInfo(m_dragging, &current, &minimum);
    // The grab point's distance from the bar's left edge. A press at 202 on a column 200 wide
    // gives 2, so a move to 252 gives a width of 250.
    m_dragOffset = x - current;
    ::SetCapture(m_hWnd);
  }
  return 0;
}

LRESULT CSplitterWnd::OnMouseMove(WPARAM, LPARAM lParam) {
  if (m_dragging < 0) return 0;
  int x = static_cast<short>(LOWORD(lParam));
  RECT client;
  GetClientRect(&client);
  int width = x - m_dragOffset;
  int minimum = m_minimumWidths[static_cast<size_t>(m_dragging)];
  if (width < minimum) width = minimum;
  // The minimum is applied first and the client limit after, so a window narrower than a column's
  // minimum shrinks the column below it.
  if (width > client.right - kBarWidth) width = client.right - kBarWidth;
  if (width < 0) width = 0;
  m_idealWidths[static_cast<size_t>(m_dragging)] = width;
  RecalcLayout();
  return 0;
}

LRESULT CSplitterWnd::OnLButtonUp(WPARAM, LPARAM) {
  if (m_dragging >= 0) {
    m_dragging = -1;
    ::ReleaseCapture();
  }
  return 0;
}

LRESULT CSplitterWnd::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  POINT point;
  ::GetCursorPos(&point);
  ::ScreenToClient(m_hWnd, &point);
  // Only messages for the splitter itself are answered; a cursor over a pane goes to the default
  // handling.
  if (reinterpret_cast<HWND>(wParam) == m_hWnd && (m_dragging >= 0 || HitBar(point.x) >= 0)) {
    ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32644)));  // IDC_SIZEWE
    return TRUE;
  }
  return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT CSplitterWnd::OnSetFocusMessage(WPARAM, LPARAM) {
  // The focus goes on to the first pane that takes it.
  if (HWND pane = GetDlgItem(static_cast<int>(IdFromRowCol(0, m_columns > 1 ? 1 : 0)))) ::SetFocus(pane);
  return 0;
}

}  // namespace restavo
