// The drag-and-drop and scrolling overridables of a document view, offered
// to a window that is not a view: the list control takes them as its second
// base. The defaults accept nothing; OnScroll and OnScrollBy scroll the
// window by line and page steps as a scrolling view does.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace restavo {

class CCoolDropHandler {
 public:
  virtual ~CCoolDropHandler() = default;

  // The window the handler works on.
  virtual HWND GetWindow() const = 0;
  // Moves the window's content; the base leaves that to a derived class.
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
  // `code`: horizontal scroll code (SB_LINEUP .. SB_BOTTOM) in the low byte,
  // vertical in the high byte, 0xFF for no move. With `doScroll` false only
  // tells whether the window would move.
  virtual bool OnScroll(UINT code, UINT position, bool doScroll);
  // Moves by `by` along the axes that have a usable scroll bar; false when
  // neither position would change.
  virtual bool OnScrollBy(SIZE by, bool doScroll);

  // Copy without Shift; move with Shift; nothing with Shift and Ctrl.
  virtual DWORD DropEffectForKeys(DWORD keyState) const {
    if ((keyState & MK_SHIFT) == 0) return DROPEFFECT_COPY;
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
  }

 protected:
  // The scroll-bar control that stands in for the window's own bar (a
  // splitter's shared bar), or null when the window has its own.
  virtual HWND GetScrollBarCtrl(int bar) const { return nullptr; }

  int m_lineX = 5;
  int m_lineY = 16;
  int m_pageX = 100;
  int m_pageY = 100;

 private:
  bool CanScroll(int bar) const;
};

}  // namespace restavo
