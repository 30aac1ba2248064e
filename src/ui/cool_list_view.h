// CCoolListView: a view whose window is a list view and which carries all of
// CCoolListCtrl's behaviour. It makes no second window: the embedded control
// works on the view's own handle (from WM_CREATE to WM_DESTROY) and gets the
// messages it needs from the view's message map. The control is never
// attached as the window's object, so the view stays the one that receives
// messages.
//
// A derived view sets its list styles (LVS_REPORT, LVS_OWNERDATA, ...) in
// PreCreateWindow and, once created, talks to m_listCtrl directly:
// InsertColumn, SetSortImages, SetColumnState, AddItemObject, ...
#pragma once

#include "ui/cool_list_ctrl.h"
#include "winlib/view.h"

namespace restavo {

class CCoolListView : public CListView {
  DECLARE_DYNCREATE(CCoolListView)
  DECLARE_MESSAGE_MAP()

 public:
  CCoolListView() = default;

  CCoolListCtrl& GetListCtrl() { return m_listCtrl; }

  virtual bool GetColumnState(CCoolListState& state) { return m_listCtrl.GetColumnState(state); }
  virtual bool SetColumnState(const CCoolListState& state) { return m_listCtrl.SetColumnState(state); }
  virtual bool HandleListCommand(UINT command) { return m_listCtrl.HandleListCommand(command); }
  virtual void CheckListMenu(CMenu* menu) { m_listCtrl.CheckListMenu(menu); }

  // The header's notifications (control number 0) go to the control, which
  // keeps the right click for its column menu and leaves the rest to the
  // list view's own procedure.
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Drag-and-drop and scrolling overridables, handed to the control (the
  // view's drop target is the control's, registered for the view's window).
  bool OnScroll(UINT code, UINT position, bool doScroll) override {
    return m_listCtrl.OnScroll(code, position, doScroll);
  }
  DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point) override {
    return m_listCtrl.OnDragEnter(data, keyState, point);
  }
  DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point) override {
    return m_listCtrl.OnDragOver(data, keyState, point);
  }
  void OnDragLeave() override { m_listCtrl.OnDragLeave(); }
  bool OnDrop(IDataObject* data, DWORD effect, POINT point) override { return m_listCtrl.OnDrop(data, effect, point); }
  DWORD OnDropEx(IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, POINT point) override {
    return m_listCtrl.OnDropEx(data, defaultEffect, allowedEffects, point);
  }
  DWORD OnDragScroll(DWORD keyState, POINT point) override { return m_listCtrl.OnDragScroll(keyState, point); }

 protected:
  void OnDraw(HDC) override {}  // the list view paints itself

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnSysColorChange(WPARAM, LPARAM);
  void OnColumnClick(NMHDR* header, LRESULT* result) { m_listCtrl.OnColumnClick(header, result); }
  void OnGetDispInfo(NMHDR* header, LRESULT* result) { m_listCtrl.OnGetDispInfo(header, result); }
  void OnKeyDown(NMHDR* header, LRESULT* result) { m_listCtrl.OnKeyDown(header, result); }
  void OnSelectAll() { m_listCtrl.SelectAll(); }
  void OnViewCommand(UINT id) { m_listCtrl.HandleListCommand(id); }
  void OnUpdateViewCommand(CCmdUI* cmdUI) { m_listCtrl.OnUpdateViewCommand(cmdUI); }

  CCoolListCtrl m_listCtrl;
};

}  // namespace restavo
