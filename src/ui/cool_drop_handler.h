// The drag-and-drop and scrolling overridables of a document view, offered
// to a window that is not a view: the list control takes them as its second
// base. The defaults accept nothing and scroll nothing.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace restavo {

class CCoolDropHandler {
 public:
  virtual ~CCoolDropHandler() = default;

  // The window the handler works on.
  virtual HWND GetWindow() const = 0;
  virtual bool ScrollContent(int dx, int dy) { return true; }
  virtual DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point) { return DROPEFFECT_NONE; }
  virtual DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point) { return DROPEFFECT_NONE; }
  virtual void OnDragLeave() {}
  virtual bool OnDrop(IDataObject* data, DWORD effect, POINT point) { return false; }
  // -1 makes the drop target fall back to OnDrop.
  virtual DWORD OnDropEx(IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, POINT point) {
    return static_cast<DWORD>(-1);
  }
  // DROPEFFECT_SCROLL asks the drop target for its automatic scrolling.
  virtual DWORD OnDragScroll(DWORD keyState, POINT point) { return DROPEFFECT_SCROLL; }
  // `code`: horizontal scroll code in the low byte, vertical in the high byte.
  virtual bool OnScroll(UINT code, UINT position, bool doScroll) { return false; }
  virtual bool OnScrollBy(SIZE by, bool doScroll) { return false; }

  // Copy without Shift; move with Shift; nothing with Shift and Ctrl.
  virtual DWORD DropEffectForKeys(DWORD keyState) const {
    if ((keyState & MK_SHIFT) == 0) return DROPEFFECT_COPY;
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
  }

 protected:
  int m_lineX = 5;
  int m_lineY = 16;
  int m_pageX = 100;
  int m_pageY = 100;
};

// The list's OLE drop target. It registers nothing yet: the list accepts no
// drops, and registering needs OLE initialised in every host of the list.
class CCoolDropTarget {};

}  // namespace restavo
