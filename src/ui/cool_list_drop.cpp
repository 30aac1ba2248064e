// The list control as a drop target: highlighting, effects and scrolling
// while something is dragged over it.
#include "ui/cool_list_ctrl.h"

namespace restavo {

// Only for a window the control owns: its creation, its end, and the
// display requests that show its entries and their drop highlight. A view
// that lends its window does this in its own handlers.
BEGIN_MESSAGE_MAP(CCoolListCtrl, CListCtrl)
  ON_MESSAGE(WM_CREATE, OnCreateMessage)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
END_MESSAGE_MAP()

LRESULT CCoolListCtrl::OnCreateMessage(WPARAM, LPARAM) {
  if (Default() == -1) return -1;
  return RegisterDropTarget(this) ? 0 : -1;
}

LRESULT CCoolListCtrl::OnDestroyMessage(WPARAM, LPARAM) {
  OnDestroy();
  return Default();
}

bool CCoolListCtrl::RegisterDropTarget(CWnd* window) {
  if (IsOwnerData()) {
    const UINT mask = static_cast<UINT>(Send(LVM_GETCALLBACKMASK));
    Send(LVM_SETCALLBACKMASK, mask | LVIS_DROPHILITED);
  }
  return m_dropTarget.Register(window);
}

DWORD CCoolListCtrl::OnDragEnter(IDataObject*, DWORD keyState, POINT point) {
  DropHitTest(point);
  return DropEffectForKeys(keyState);
}

DWORD CCoolListCtrl::OnDragOver(IDataObject* data, DWORD keyState, POINT point) {
  return OnDragEnter(data, keyState, point);
}

void CCoolListCtrl::OnDragLeave() { ClearDropHighlight(); }

bool CCoolListCtrl::OnScroll(UINT code, UINT position, bool doScroll) {
  if (GetItemCount() > 0) {
    RECT label = {};
    label.left = LVIR_LABEL;
    if (Send(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label)) != 0) m_lineY = label.bottom - label.top;
  }
  return CCoolDropHandler::OnScroll(code, position, doScroll);
}

}  // namespace restavo
