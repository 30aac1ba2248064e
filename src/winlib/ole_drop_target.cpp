/*
 * Connects one window to OLE drag and drop by registering this object with RegisterDragDrop and
 * turning each IDropTarget call into calls on its overridables. Points arrive in screen
 * coordinates and are moved into the window's client coordinates first. Each drag-enter and
 * drag-over step asks OnDragScroll before the enter or over overridable. Every answer is narrowed
 * by FilterDropEffect to what the source allows. The data object is held from DragEnter until
 * DragLeave or Drop, so DragOver, which OLE calls without one, can pass it on. The scroll state is
 * reset at every drag boundary.
 */
#include "winlib/ole_drop_target.h"

#include "winlib/view.h"

namespace restavo {

namespace {

// The user's drag settings, as the shell's own drop targets read them.
int ProfileInt(const char* key, int fallback) {
  return static_cast<int>(::GetProfileIntA("windows", key, fallback));
}

// Null when the window is not a CView; the base overridables then accept nothing, or return -1 in
// OnDropEx's case.
CView* AsView(CWnd* window) { return DYNAMIC_DOWNCAST(CView, window); }

}  // namespace

CSystemDragClock& CSystemDragClock::Instance() {
  static CSystemDragClock clock;
  return clock;
}

// Keeps the scroll bit apart so that only the copy, move or link part is matched against the
// source's set. For example, chosen COPY|SCROLL with allowed MOVE|LINK gives MOVE|SCROLL. Chosen
// LINK with allowed COPY reaches the default case and gives NONE.
DWORD FilterDropEffect(DWORD chosen, DWORD allowed) {
  const DWORD scroll = chosen & DROPEFFECT_SCROLL;
  const DWORD effect = chosen & ~DROPEFFECT_SCROLL;
  // Any overlap with the allowed set returns the choice whole, scroll bit included.
  if ((effect & allowed) != 0) return chosen;
  switch (effect) {
    case DROPEFFECT_COPY:
      if ((allowed & DROPEFFECT_MOVE) != 0) return DROPEFFECT_MOVE | scroll;
      if ((allowed & DROPEFFECT_LINK) != 0) return DROPEFFECT_LINK | scroll;
      break;
    case DROPEFFECT_MOVE:
      if ((allowed & DROPEFFECT_COPY) != 0) return DROPEFFECT_COPY | scroll;
      if ((allowed & DROPEFFECT_LINK) != 0) return DROPEFFECT_LINK | scroll;
      break;
    default: break;
  }
  return DROPEFFECT_NONE | scroll;
}

// The drag settings are read from the profile once, when the object is made, so a later change to
// them reaches only targets made after it.
COleDropTarget::COleDropTarget()
    : m_clock(&CSystemDragClock::Instance()),
      m_scrollInset(ProfileInt("DragScrollInset", DD_DEFSCROLLINSET)),
      m_scrollDelay(static_cast<DWORD>(ProfileInt("DragScrollDelay", DD_DEFSCROLLDELAY))),
      m_scrollInterval(static_cast<DWORD>(ProfileInt("DragScrollInterval", DD_DEFSCROLLINTERVAL))) {}

// OLE keeps a pointer to a registered target: it must not outlive the object.
COleDropTarget::~COleDropTarget() {
  // Revoking first ends OLE's calls into this object before the held data object is let go.
  Revoke();
  HoldDataObject(nullptr);
}

bool COleDropTarget::Register(CWnd* window) {
  // A target serves one window at a time; a second Register while registered fails, and so does a
  // window with no handle yet.
  if (window == nullptr || window->m_hWnd == nullptr || m_hWnd != nullptr) return false;
  // RegisterDragDrop keeps this pointer, so the object must stay alive until Revoke.
  if (FAILED(::RegisterDragDrop(window->m_hWnd, this))) return false;
  m_hWnd = window->m_hWnd;
  return true;
}

void COleDropTarget::Revoke() {
  if (m_hWnd == nullptr) return;
  ::RevokeDragDrop(m_hWnd);
  m_hWnd = nullptr;
  // Clears any scrolling left over, so a later registration starts with none.
  m_scrollCode = kNoScroll;
}

// Only a window that has a permanent CWnd object is found; for other windows every drag call
// answers DROPEFFECT_NONE.
CWnd* COleDropTarget::WindowObject() const { return CWnd::FromHandlePermanent(m_hWnd); }

POINT COleDropTarget::ToClient(POINTL point) const {
  POINT client = {point.x, point.y};
  ::ScreenToClient(m_hWnd, &client);
  return client;
}

// AddRef comes before Release, so holding the object already held never lets its count reach zero
// in between.
void COleDropTarget::HoldDataObject(IDataObject* data) {
  if (data != nullptr) data->AddRef();
  if (m_dataObject != nullptr) m_dataObject->Release();
  m_dataObject = data;
}

DWORD COleDropTarget::OnDragEnter(CWnd* window, IDataObject* data, DWORD keyState, POINT point) {
  CView* view = AsView(window);
  return view != nullptr ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DWORD COleDropTarget::OnDragOver(CWnd* window, IDataObject* data, DWORD keyState, POINT point) {
  CView* view = AsView(window);
  return view != nullptr ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* window) {
  if (CView* view = AsView(window)) view->OnDragLeave();
}

bool COleDropTarget::OnDrop(CWnd* window, IDataObject* data, DWORD effect, POINT point) {
  CView* view = AsView(window);
  return view != nullptr && view->OnDrop(data, effect, point);
}

DWORD COleDropTarget::OnDropEx(CWnd* window, IDataObject* data, DWORD defaultEffect, DWORD allowedEffects,
                               POINT point) {
  CView* view = AsView(window);
  // -1 tells Drop that no OnDropEx exists, so the drop falls back to OnDrop.
  return view != nullptr ? view->OnDropEx(data, defaultEffect, allowedEffects, point) : static_cast<DWORD>(-1);
}

// Returns no scroll bit, so drag-enter and drag-over always decide.
DWORD COleDropTarget::OnDragScroll(CWnd* window, DWORD keyState, POINT point) { return DROPEFFECT_NONE; }

STDMETHODIMP COleDropTarget::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    // The interface returned carries a reference, as COM requires, even though this count never
    // ends the object's life.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Counted for COM's sake only; the owner decides the object's life.
STDMETHODIMP_(ULONG) COleDropTarget::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
// Reaching zero deletes nothing; the owner and Revoke govern the object's life.
STDMETHODIMP_(ULONG) COleDropTarget::Release() { return static_cast<ULONG>(::InterlockedDecrement(&m_references)); }

STDMETHODIMP COleDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  CWnd* window = WindowObject();
  if (window == nullptr) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // Held for DragOver, which OLE calls with no data object of its own.
  HoldDataObject(data);
  m_scrollCode = kNoScroll;
  const POINT client = ToClient(point);
  // A scroll answer takes the place of OnDragEnter for this event.
  DWORD chosen = OnDragScroll(window, keyState, client);
  if ((chosen & DROPEFFECT_SCROLL) == 0) chosen = OnDragEnter(window, data, keyState, client);
  *effect = FilterDropEffect(chosen, *effect);
  return S_OK;
}

STDMETHODIMP COleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  CWnd* window = WindowObject();
  if (window == nullptr) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const POINT client = ToClient(point);
  DWORD chosen = OnDragScroll(window, keyState, client);
  // Passes the data object held since DragEnter.
  if ((chosen & DROPEFFECT_SCROLL) == 0) chosen = OnDragOver(window, m_dataObject, keyState, client);
  *effect = FilterDropEffect(chosen, *effect);
  return S_OK;
}

STDMETHODIMP COleDropTarget::DragLeave() {
  m_scrollCode = kNoScroll;
  // The leave overridable runs only while the window still has its CWnd object, but the data
  // object is let go either way.
  if (CWnd* window = WindowObject()) OnDragLeave(window);
  HoldDataObject(nullptr);
  return S_OK;
}

// The drag's feedback ends with the drop whatever the drop did, so nothing
// the drag-over steps showed (a highlighted entry) stays behind.
STDMETHODIMP COleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (effect == nullptr) return E_INVALIDARG;
  m_scrollCode = kNoScroll;
  CWnd* window = WindowObject();
  if (window == nullptr) {
    *effect = DROPEFFECT_NONE;
    HoldDataObject(nullptr);
    return S_OK;
  }
  const POINT client = ToClient(point);
  const DWORD allowed = *effect;
  // Drop brings no effect of its own choosing, so OnDragOver is asked once more at the drop point
  // and its answer is filtered; a drop never scrolls, so the scroll bit is removed.
  DWORD dropped = FilterDropEffect(OnDragOver(window, data, keyState, client), allowed) & ~DROPEFFECT_SCROLL;
  const DWORD handled = OnDropEx(window, data, dropped, allowed, client);
  // An OnDropEx answer is final; -1 hands the drop to OnDrop instead.
  if (handled != static_cast<DWORD>(-1)) {
    dropped = handled;
  } else if (dropped != DROPEFFECT_NONE && !OnDrop(window, data, dropped, client)) {
    dropped = DROPEFFECT_NONE;
  }
  // Ends the drag-over feedback; m_scrollCode was already reset at the start of Drop.
  OnDragLeave(window);
  HoldDataObject(nullptr);
  *effect = dropped;
  return S_OK;
}

}  // namespace restavo
