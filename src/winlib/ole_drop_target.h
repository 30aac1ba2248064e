// COleDropTarget: the OLE drop target of one window. Registered for a window,
// it answers the system's drag events (IDropTarget) by handing them, in the
// window's client coordinates, to its overridables; the base overridables give
// them to the window's view (CView's drag overridables) and accept nothing
// when the window is not a view.
//
// The object is embedded in the object that owns it: COM references neither
// keep it alive nor delete it, so it must be revoked (Revoke, or the
// destructor) before it goes. Everything runs on the thread that owns the
// window, with OLE initialised there.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace restavo {

class CWnd;

// Where the drag scrolling reads the time (a seam: tests move the clock).
class CDragClock {
 public:
  virtual ~CDragClock() = default;
  virtual DWORD TickCount() const = 0;  // milliseconds, wrapping
};

class CSystemDragClock : public CDragClock {
 public:
  DWORD TickCount() const override { return ::GetTickCount(); }
  static CSystemDragClock& Instance();
};

// The effect a target chose, narrowed to what the source allows: a refused
// copy becomes a move and a refused move a copy where the source allows that,
// else a link, else nothing. DROPEFFECT_SCROLL passes through.
DWORD FilterDropEffect(DWORD chosen, DWORD allowed);

class COleDropTarget : public IDropTarget {
 public:
  COleDropTarget();
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // False when the system refuses (OLE not initialised on this thread, the
  // window already has a target).
  bool Register(CWnd* window);
  void Revoke();
  bool IsRegistered() const { return m_hWnd != nullptr; }

  void SetClock(CDragClock* clock) { m_clock = clock != nullptr ? clock : &CSystemDragClock::Instance(); }
  // The user's drag-scroll settings: the band along the edges where a
  // lingering drag scrolls, the wait before the first step and between steps.
  int ScrollInset() const { return m_scrollInset; }
  DWORD ScrollDelay() const { return m_scrollDelay; }
  DWORD ScrollInterval() const { return m_scrollInterval; }

  // --- Overridables, with the window the target is registered for and
  // points in its client coordinates.
  virtual DWORD OnDragEnter(CWnd* window, IDataObject* data, DWORD keyState, POINT point);
  virtual DWORD OnDragOver(CWnd* window, IDataObject* data, DWORD keyState, POINT point);
  virtual void OnDragLeave(CWnd* window);
  virtual bool OnDrop(CWnd* window, IDataObject* data, DWORD effect, POINT point);
  // -1 when not implemented: the drop then goes to OnDrop.
  virtual DWORD OnDropEx(CWnd* window, IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, POINT point);
  // Runs before every drag-enter and drag-over; a result with
  // DROPEFFECT_SCROLL is the event's answer (the window is scrolling), any
  // other lets the drag-enter or drag-over step decide. The base scrolls
  // nothing.
  virtual DWORD OnDragScroll(CWnd* window, DWORD keyState, POINT point);

  // --- IDropTarget.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  STDMETHODIMP DragLeave() override;
  STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 protected:
  static constexpr UINT kNoScroll = 0xFFFF;

  // The data object of the drag under way (null between drags).
  IDataObject* m_dataObject = nullptr;
  // The automatic scrolling under way: its scroll code (kNoScroll when none;
  // every drag starts without), the tick of its last step and the wait
  // before the next.
  UINT m_scrollCode = kNoScroll;
  DWORD m_lastScrollTick = 0;
  DWORD m_currentScrollDelay = 0;
  CDragClock* m_clock;
  int m_scrollInset;
  DWORD m_scrollDelay;
  DWORD m_scrollInterval;

 private:
  CWnd* WindowObject() const;
  POINT ToClient(POINTL point) const;
  void HoldDataObject(IDataObject* data);

  HWND m_hWnd = nullptr;
  LONG m_references = 0;
};

}  // namespace restavo
