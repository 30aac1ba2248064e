/*
 * Forwards a list view's lifecycle, timer, colour and header messages to the embedded
 * CCoolListCtrl, which works on the view's own window handle. OnCreate lets the list view build
 * its window first, then attaches the control and registers its drop target. OnDestroy lets the
 * control clean up and detach before the default destruction runs.
 */
#include "ui/cool_list_view.h"

#include "winlib/control_font.h"

namespace restavo {

IMPLEMENT_DYNCREATE(CCoolListView, CListView)

BEGIN_MESSAGE_MAP(CCoolListView, CListView)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
  ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
  ON_COMMAND(ID_LIST_SELECT_ALL, OnSelectAll)
  ON_COMMAND_RANGE(ID_LIST_VIEW_SMALLICON, ID_LIST_VIEW_DETAILS, OnViewCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_LIST_VIEW_SMALLICON, ID_LIST_VIEW_DETAILS, OnUpdateViewCommand)
END_MESSAGE_MAP()

LRESULT CCoolListView::OnCreate(WPARAM, LPARAM) {
  // The handle exists only after the list view's own creation succeeds, so attaching has to come
  // after it.
  if (Default() == -1) return -1;
  UseExplicitFontQuality(m_hWnd);
  m_listCtrl.Attach(m_hWnd);
  // Without OLE there is no drop target, and no view.
  return m_listCtrl.RegisterDropTarget(this) ? 0 : -1;
}

LRESULT CCoolListView::OnDestroy(WPARAM, LPARAM) {
  m_listCtrl.OnDestroy();
  m_listCtrl.Detach();
  return Default();
}

LRESULT CCoolListView::OnTimer(WPARAM wParam, LPARAM) {
  // A timer the control claims is consumed here; any other timer falls through to the default
  // handling.
  if (m_listCtrl.OnTimer(static_cast<UINT_PTR>(wParam))) return 0;
  return Default();
}

LRESULT CCoolListView::OnSysColorChange(WPARAM, LPARAM) {
  // The default handler runs before the control's, and its result is what the view returns.
  const LRESULT result = Default();
  m_listCtrl.OnSysColorChange();
  return result;
}

bool CCoolListView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Only notifications from control number 0, the header, are diverted; everything else follows
  // the normal CListView path.
  if (header != nullptr && header->idFrom == 0) return m_listCtrl.OnHeaderNotify(header, result);
  return CListView::OnNotify(wParam, lParam, result);
}

}  // namespace restavo
