// Views: the child windows that fill a frame's or a splitter's panes. A view
// belongs to its window (it deletes itself when the window goes) and tells
// its frame when it becomes active. Control views are views whose window is a
// common control (a tree view, a list view) rather than one of our own.
#pragma once

#include <ole2.h>

#include "winlib/tree_ctrl.h"
#include "winlib/wnd.h"

namespace restavo {

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
  DECLARE_MESSAGE_MAP()

 public:
  bool Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParam = nullptr) override;
  bool PreCreateWindow(CREATESTRUCTA& cs) override;

  // Drag-and-drop overridables, called by a COleDropTarget registered for the
  // view with points in client coordinates. The defaults accept nothing.
  virtual DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point) { return DROPEFFECT_NONE; }
  virtual DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point) { return DROPEFFECT_NONE; }
  virtual void OnDragLeave() {}
  virtual bool OnDrop(IDataObject* data, DWORD effect, POINT point) { return false; }
  // -1: not implemented, the drop goes to OnDrop.
  virtual DWORD OnDropEx(IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, POINT point) {
    return static_cast<DWORD>(-1);
  }
  // DROPEFFECT_SCROLL asks the drop target for its automatic scrolling.
  virtual DWORD OnDragScroll(DWORD keyState, POINT point) { return DROPEFFECT_SCROLL; }
  // Scrolling by a scroll code (horizontal in the low byte, vertical in the
  // high byte); with `doScroll` false only whether it would move.
  virtual bool OnScroll(UINT code, UINT position, bool doScroll) { return false; }
  virtual bool OnScrollBy(SIZE by, bool doScroll) { return false; }

 protected:
  virtual void OnDraw(HDC dc) {}
  void PostNcDestroy() override { delete this; }
  virtual LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnMouseActivate(WPARAM, LPARAM);
  LRESULT OnSetFocusMessage(WPARAM, LPARAM);
};

class CCtrlView : public CView {
  DECLARE_DYNAMIC(CCtrlView)

 public:
  CCtrlView(const char* className, DWORD style) : m_strClass(className), m_dwDefaultStyle(style) {}
  bool PreCreateWindow(CREATESTRUCTA& cs) override;

 protected:
  LRESULT OnPaint(WPARAM, LPARAM) override { return Default(); }  // the control paints itself

  const char* m_strClass;
  DWORD m_dwDefaultStyle;
};

class CTreeView : public CCtrlView {
  DECLARE_DYNAMIC(CTreeView)

 public:
  CTreeView() : CCtrlView(WC_TREEVIEWA, WS_CHILD | WS_VISIBLE | WS_BORDER) {}
  // A wrapper over this view's own window.
  CTreeCtrl& GetTreeCtrl() {
    m_tree.Attach(m_hWnd);
    return m_tree;
  }

 private:
  CTreeCtrl m_tree;
};

class CListView : public CCtrlView {
  DECLARE_DYNAMIC(CListView)

 public:
  CListView() : CCtrlView(WC_LISTVIEWA, WS_CHILD | WS_VISIBLE | WS_BORDER) {}
};

}  // namespace restavo
