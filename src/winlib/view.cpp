/*
 * Implements the view message handlers. Painting brackets OnDraw with BeginPaint and EndPaint.
 * Mouse activation or gaining focus makes the view its parent frame's active view, after the
 * previous procedure has run. PreCreateWindow turns WS_BORDER into a sunken client edge, and
 * CCtrlView first puts in its common-control class and default styles.
 */
#include "winlib/view.h"

#include "winlib/frame_wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CCtrlView, CView)
IMPLEMENT_DYNAMIC(CTreeView, CCtrlView)
IMPLEMENT_DYNAMIC(CListView, CCtrlView)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
END_MESSAGE_MAP()

bool CView::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id, void* createParam) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

LRESULT CView::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT paint;
  // The DC is only valid between BeginPaint and EndPaint, and BeginPaint validates the update
  // region so WM_PAINT stops repeating.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  OnDraw(dc);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

LRESULT CView::OnMouseActivate(WPARAM, LPARAM) {
  LRESULT result = Default();
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
  return result;
}

LRESULT CView::OnSetFocusMessage(WPARAM, LPARAM) {
  LRESULT result = Default();
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this, false);
  return result;
}

bool CView::PreCreateWindow(CREATESTRUCTA& cs) {
  // A bordered view is drawn with the sunken client edge.
  if ((cs.style & WS_BORDER) != 0) {
    cs.style &= ~static_cast<DWORD>(WS_BORDER);
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return true;
}

// Example: CTreeView's WS_BORDER is added here and then replaced by WS_EX_CLIENTEDGE in the base
// call.
bool CCtrlView::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.lpszClass = m_strClass;
  cs.style |= m_dwDefaultStyle;
  return CView::PreCreateWindow(cs);
}

}  // namespace restavo
