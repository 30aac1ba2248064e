// CCoolDropTarget: the list control's drop target. Registered for a list
// control's own window it hands every drag event to the control's
// CCoolDropHandler operations; registered for a view (the list view that
// lends the control its window) it leaves them to the view, which passes them
// on to its control. Either way it scrolls the window by itself while a drag
// lingers in the band along an edge.
#pragma once

#include "winlib/ole_drop_target.h"

namespace restavo {

class CCoolDropHandler;

class CCoolDropTarget : public COleDropTarget {
 public:
  DWORD OnDragEnter(CWnd* window, IDataObject* data, DWORD keyState, POINT point) override;
  DWORD OnDragOver(CWnd* window, IDataObject* data, DWORD keyState, POINT point) override;
  void OnDragLeave(CWnd* window) override;
  bool OnDrop(CWnd* window, IDataObject* data, DWORD effect, POINT point) override;
  DWORD OnDropEx(CWnd* window, IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, POINT point) override;
  DWORD OnDragScroll(CWnd* window, DWORD keyState, POINT point) override;

 private:
  // The window's handler when the window is a list control, else null.
  static CCoolDropHandler* ListHandler(CWnd* window);
};

// The scroll code for `point` in a client rectangle whose edges hold a band
// `inset` pixels wide: horizontal part in the low byte (SB_LINEUP left of the
// inner rectangle, SB_LINEDOWN at or beyond its right edge), vertical in the
// high byte, 0xFF for no move along an axis; 0xFFFF outside the band.
UINT DragScrollCode(const RECT& client, int inset, POINT point);

}  // namespace restavo
