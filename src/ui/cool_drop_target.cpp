/*
 * Routes OLE drag events to a list control's handler when the target window is a CCoolListCtrl,
 * and otherwise to the base drop target. OnDragScroll adds edge scrolling: DragScrollCode turns
 * the cursor's place in the edge band into a scroll code, and tick counts from m_clock throttle
 * the steps. m_scrollCode holds the code of the current scrolling stretch, or kNoScroll, so
 * entering and leaving the band ends and restarts the content drag.
 */
#include "ui/cool_drop_target.h"

#include "ui/cool_list_ctrl.h"
#include "winlib/view.h"

namespace restavo {

CCoolDropHandler* CCoolDropTarget::ListHandler(CWnd* window) {
  // Null for any window that is not a CCoolListCtrl; a view then falls through to the base class.
  return DYNAMIC_DOWNCAST(CCoolListCtrl, window);
}

DWORD CCoolDropTarget::OnDragEnter(CWnd* window, IDataObject* data, DWORD keyState, POINT point) {
  if (CCoolDropHandler* handler = ListHandler(window)) return handler->OnDragEnter(data, keyState, point);
  return COleDropTarget::OnDragEnter(window, data, keyState, point);
}

DWORD CCoolDropTarget::OnDragOver(CWnd* window, IDataObject* data, DWORD keyState, POINT point) {
  if (CCoolDropHandler* handler = ListHandler(window)) return handler->OnDragOver(data, keyState, point);
  return COleDropTarget::OnDragOver(window, data, keyState, point);
}

void CCoolDropTarget::OnDragLeave(CWnd* window) {
  if (CCoolDropHandler* handler = ListHandler(window)) {
    handler->OnDragLeave();
    return;
  }
  COleDropTarget::OnDragLeave(window);
}

bool CCoolDropTarget::OnDrop(CWnd* window, IDataObject* data, DWORD effect, POINT point) {
  if (CCoolDropHandler* handler = ListHandler(window)) return handler->OnDrop(data, effect, point);
  return COleDropTarget::OnDrop(window, data, effect, point);
}

DWORD CCoolDropTarget::OnDropEx(CWnd* window, IDataObject* data, DWORD defaultEffect, DWORD allowedEffects,
                                POINT point) {
  if (CCoolDropHandler* handler = ListHandler(window)) {
    return handler->OnDropEx(data, defaultEffect, allowedEffects, point);
  }
  return COleDropTarget::OnDropEx(window, data, defaultEffect, allowedEffects, point);
}

UINT DragScrollCode(const RECT& client, int inset, POINT point) {
  const RECT inner = {client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
  // 0xFFFF stands for no move on either axis; a point outside the client area counts as no move
  // too.
  if (!::PtInRect(&client, point) || ::PtInRect(&inner, point)) return 0xFFFF;
  UINT horizontal = 0xFF;
  if (point.x < inner.left) {
    horizontal = SB_LINEUP;
  } else if (point.x >= inner.right) {
    horizontal = SB_LINEDOWN;
  }
  UINT vertical = 0xFF;
  if (point.y < inner.top) {
    vertical = SB_LINEUP;
  } else if (point.y >= inner.bottom) {
    vertical = SB_LINEDOWN;
  }
  // Example: client 0..100 on both axes, inset 10 and point (5, 50); x lies left of inner.left,
  // giving SB_LINEUP in the low byte, while y lies inside, giving 0xFF in the high byte.
  return vertical << 8 | horizontal;
}

DWORD CCoolDropTarget::OnDragScroll(CWnd* window, DWORD keyState, POINT point) {
  CCoolDropHandler* handler = ListHandler(window);
  CView* view = handler == nullptr ? DYNAMIC_DOWNCAST(CView, window) : nullptr;
  if (handler == nullptr && view == nullptr) return DROPEFFECT_NONE;

  const DWORD asked = handler != nullptr ? handler->OnDragScroll(keyState, point) : view->OnDragScroll(keyState, point);
  // Any answer other than DROPEFFECT_SCROLL is passed back unchanged, and no scrolling happens
  // here.
  if (asked != DROPEFFECT_SCROLL) return asked;

  RECT client;
  ::GetClientRect(window->m_hWnd, &client);
  const UINT code = DragScrollCode(client, m_scrollInset, point);
  const auto scroll = [&](bool doScroll) {
    return handler != nullptr ? handler->OnScroll(code, 0, doScroll) : view->OnScroll(code, 0, doScroll);
  };
  // scroll(false) only asks whether the window could move; at the end of the range the point is
  // treated like one outside the band.
  if (code != 0xFFFF && scroll(false)) {
    const DWORD now = m_clock->TickCount();
    if (code != m_scrollCode) {
      // The first step waits longer, so a drag that only crosses the band
      // does not scroll.
      m_lastScrollTick = now;
      // Example: with m_scrollDelay 50, the first step comes only after more than 100 ticks on the
      // same code; later steps come every m_scrollInterval.
      m_currentScrollDelay = 2 * m_scrollDelay;
    }
    // The difference of two DWORD tick counts stays right when the counter wraps around.
    if (now - m_lastScrollTick > m_currentScrollDelay) {
      scroll(true);
      m_lastScrollTick = now;
      m_currentScrollDelay = m_scrollInterval;
    }
    // Highlights would scroll away from the cursor.
    if (m_scrollCode == kNoScroll) OnDragLeave(window);
    m_scrollCode = code;
    // A list handler keeps its key-based copy or move effect while scrolling; a view reports
    // scrolling alone.
    return handler != nullptr ? handler->DropEffectForKeys(keyState) | DROPEFFECT_SCROLL : DROPEFFECT_SCROLL;
  }
  if (m_scrollCode != kNoScroll) {
    // Back from scrolling: the drag over the content starts again.
    OnDragEnter(window, m_dataObject, keyState, point);
    m_scrollCode = kNoScroll;
  }
  // DROPEFFECT_NONE here only means this pass did not scroll.
  return DROPEFFECT_NONE;
}

}  // namespace restavo
