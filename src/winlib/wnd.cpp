/*
 * Attaches objects to window handles and routes each window's messages through them. CreateEx
 * opens a creation scope whose CBT hook attaches the object before the window's first message;
 * SubclassWindow attaches to an existing window. AttachObject records the object in the handle map
 * and installs StandardWindowProc. That procedure finds the object, runs WindowProc with the
 * message kept per thread for Default, and on WM_NCDESTROY hands the window back to its previous
 * procedure before PostNcDestroy. OnWndMsg splits commands, notifications and message-map entries,
 * offering control notifications first to the control's own reflected entries.
 */
#include "winlib/wnd.h"

#include <vector>

#include "winlib/frame_wnd.h"
#include "winlib/handle_map.h"
#include "winlib/menu.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

thread_local const MSG* CWnd::t_currentMessage = nullptr;

namespace {

// The procedure an object-less window passes its messages to, left behind
// when the object let go of a window that somebody had subclassed over it.
const char kSuperProperty[] = "Restavo.CWnd.Super";
const char kPlainClass[] = "RestavoWnd";

// The object the next created window on this thread is attached to.
thread_local CWnd* t_windowBeingCreated = nullptr;

}  // namespace

// Attaches the window being created to its object before its first message.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  // Only the first creation after a scope is set up is taken: the pointer is cleared here, so
  // windows created while this one is being created, its children for example, get no object.
  if (code == HCBT_CREATEWND && t_windowBeingCreated != nullptr) {
    CWnd* object = t_windowBeingCreated;
    t_windowBeingCreated = nullptr;
    HWND window = reinterpret_cast<HWND>(wParam);
    auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
    object->AttachObject(window, previous);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Saving the previous pointer lets scopes nest; each scope installs its own hook on this thread.
CCreationScope::CCreationScope(CWnd* window) : m_previous(t_windowBeingCreated) {
  t_windowBeingCreated = window;
  m_hook = ::SetWindowsHookExA(WH_CBT, CreationHook, nullptr, ::GetCurrentThreadId());
}

CCreationScope::~CCreationScope() {
  // If the hook could not be installed, no object is attached and CreateEx sees m_hWnd differ from
  // the new window and returns false.
  if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
  t_windowBeingCreated = m_previous;
}

CWnd::~CWnd() {
  // An object that goes while its window lives leaves the window to its
  // previous procedure instead of a dangling pointer.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  return window != nullptr ? CHandleMap::Find(window) : nullptr;
}

// A failed registration leaves `registered` false, so the next call tries again; a class already
// registered under the name counts as success.
const char* CWnd::PlainWindowClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA plain = {};
    plain.style = CS_DBLCLKS;
    plain.lpfnWndProc = ::DefWindowProcA;
    plain.hInstance = ::GetModuleHandleA(nullptr);
    plain.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    plain.lpszClassName = kPlainClass;
    registered = ::RegisterClassA(&plain) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return kPlainClass;
}

bool CWnd::AttachObject(HWND window, WNDPROC previous) {
  m_hWnd = window;
  CHandleMap::Set(window, this);
  if (auto super = reinterpret_cast<WNDPROC>(::RemovePropA(window, kSuperProperty))) {
    // The standard procedure is still in the window's chain, below a hook.
    m_pfnSuper = super;
    return true;
  }
  // A window whose procedure is already StandardWindowProc gets DefWindowProc as its super;
  // otherwise DefWindowProc would call StandardWindowProc back endlessly.
  m_pfnSuper = previous == &CWnd::StandardWindowProc ? ::DefWindowProcA : previous;
  ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StandardWindowProc));
  return true;
}

bool CWnd::PreCreateWindow(CREATESTRUCTA&) { return true; }

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParam) {
  CREATESTRUCTA cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className != nullptr ? className : PlainWindowClass();
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  // Example: rect {10, 20, 110, 70} gives position 10, 20 and size 100 by 50.
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent != nullptr ? parent->m_hWnd : nullptr;
  // For a child window the menu slot carries the control id, as CreateWindowEx expects.
  cs.hMenu = (style & WS_CHILD) != 0 ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
  cs.hInstance = ::GetModuleHandleA(nullptr);
  cs.lpCreateParams = createParam;
  // PreCreateWindow may change any field, including the class; a false return creates nothing.
  if (!PreCreateWindow(cs)) return false;

  HWND window;
  {
    CCreationScope scope(this);
    window = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  }
  // True only when the hook attached this object to exactly the new window.
  return window != nullptr && m_hWnd == window;
}

bool CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParam) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, createParam);
}

bool CWnd::SubclassWindow(HWND window) {
  // A window that already has an object cannot be taken over twice.
  if (window == nullptr || FromHandlePermanent(window) != nullptr) return false;
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
  return AttachObject(window, previous);
}

// `parent` must be non-null; its handle is read directly.
bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) { return SubclassWindow(::GetDlgItem(parent->m_hWnd, id)); }

HWND CWnd::UnsubclassWindow() {
  HWND window = m_hWnd;
  if (window == nullptr) return nullptr;
  WNDPROC super = m_pfnSuper != nullptr ? m_pfnSuper : ::DefWindowProcA;
  auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
  // Restoring the procedure is only possible while ours is still on top of the window's chain.
  if (current == &CWnd::StandardWindowProc) {
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
  } else {
    // A hook installed after this object still calls the standard procedure:
    // it must go on to the procedure this object replaced.
    ::SetPropA(window, kSuperProperty, reinterpret_cast<HANDLE>(super));
  }
  CHandleMap::Remove(window);
  m_pfnSuper = nullptr;
  m_hWnd = nullptr;
  return window;
}

// Unlike UnsubclassWindow, touches neither the handle map nor the window procedure, which fits
// handles shared through Attach.
HWND CWnd::Detach() {
  HWND window = m_hWnd;
  m_hWnd = nullptr;
  return window;
}

bool CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd) != FALSE; }

LRESULT CALLBACK CWnd::StandardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = FromHandlePermanent(window);
  // No object: a hook installed above a released object still forwards here, and the stored super
  // procedure takes the message; without one, the default handling runs.
  if (object == nullptr) {
    auto super = reinterpret_cast<WNDPROC>(::GetPropA(window, kSuperProperty));
    if (super == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
    // Once the hooks above are gone, the window gets its own procedure back.
    const bool lastInChain =
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)) == &CWnd::StandardWindowProc;
    if (lastInChain) ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    // The property also goes on WM_NCDESTROY, the window's last message.
    if (lastInChain || message == WM_NCDESTROY) ::RemovePropA(window, kSuperProperty);
    return ::CallWindowProcA(super, window, message, wParam, lParam);
  }

  // Kept per thread, not per object: a handler may destroy its own object.
  MSG current = {window, message, wParam, lParam, 0, {0, 0}};
  // Saving and restoring the outer message lets handlers send nested messages without breaking
  // Default.
  const MSG* outer = t_currentMessage;
  t_currentMessage = &current;
  LRESULT result = object->WindowProc(message, wParam, lParam);
  t_currentMessage = outer;

  if (message == WM_NCDESTROY) {
    // The window is gone: give it back its procedure and let the object go.
    WNDPROC super = object->m_pfnSuper;
    CHandleMap::Remove(window);
    if (super != nullptr) ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    object->m_hWnd = nullptr;
    object->m_pfnSuper = nullptr;
    // Last, because PostNcDestroy may delete the object (views do); nothing touches `object`
    // afterwards.
    object->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Outside any handler there is no current message, and the result is 0.
  if (t_currentMessage == nullptr) return 0;
  return DefWindowProc(t_currentMessage->message, t_currentMessage->wParam, t_currentMessage->lParam);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // Handled commands answer 0; unhandled ones go on to the previous procedure.
    if (!OnCommand(wParam, lParam)) return false;
    *result = 0;
    return true;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);

  const MessageMapEntry* entry = FindEntry(message, 0, 0);
  // Entries of other signatures for this message are not called here; owner-drawn menu items get a
  // fallback.
  if (entry == nullptr || entry->sig != MsgSig::message) {
    if (message == WM_DRAWITEM && DrawMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) {
      *result = TRUE;
      return true;
    }
    return false;
  }
  *result = (this->*entry->handler.message)(wParam, lParam);
  return true;
}

bool CWnd::DrawMenuItem(DRAWITEMSTRUCT* item) {
  if (item == nullptr || item->CtlType != ODT_MENU) return false;
  CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
  if (menu == nullptr) return false;
  menu->DrawItem(item);
  return true;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Example: an accelerator sends code 1 with no control and a menu item code 0 with no control;
  // both skip the control branch and are treated as commands.
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (control != nullptr) {
    // A control's notification goes to the control's own object first.
    CWnd* child = FromHandlePermanent(control);
    LRESULT ignored = 0;
    if (child != nullptr && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return true;
    // Buttons and toolbar buttons are commands; other control codes are not.
    if (code != BN_CLICKED) return false;
  }
  if (id == 0) return false;
  // The rule may have changed since the menu or the toolbar last showed it.
  CTestCmdUI state;
  state.m_nID = id;
  OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
  // A command its update handler disabled is consumed without running, so it never reaches the
  // previous procedure.
  if (!state.m_enabled) return true;
  return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return false;
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  // Reflection wins over the parent's own map entry for the same notification.
  if (child != nullptr && child != this && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result)) {
    return true;
  }
  // The entry is matched on both the notification code and the sender's control id.
  const MessageMapEntry* entry = FindEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
  if (entry == nullptr) return false;
  *result = 0;
  (this->*entry->handler.notify)(header, result);
  return true;
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // For WM_COMMAND the notification code is the high word of wParam, for example BN_CLICKED.
  UINT code = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : HIWORD(wParam);
  return CallReflected(message, code, wParam, lParam, result);
}

bool CWnd::CallReflected(UINT message, UINT code, WPARAM, LPARAM lParam, LRESULT* result) {
  // Walks from the most derived map to its bases, so a derived class's reflected entry overrides
  // its base's.
  for (const MessageMap* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const MessageMapEntry* entry = map->entries; entry->sig != MsgSig::end; ++entry) {
      if (entry->message != message || entry->code != code) continue;
      if (entry->sig == MsgSig::reflectNotify) {
        *result = 0;
        (this->*entry->handler.notify)(reinterpret_cast<NMHDR*>(lParam), result);
        return true;
      }
      if (entry->sig == MsgSig::reflectCommand) {
        (this->*entry->handler.command)();
        return true;
      }
    }
  }
  return false;
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, so a frame is never its own parent frame; ancestors without objects or
  // of other classes are passed over.
  for (HWND walk = ::GetParent(m_hWnd); walk != nullptr; walk = ::GetParent(walk)) {
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, FromHandlePermanent(walk))) return frame;
  }
  return nullptr;
}

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetStyle();
  // Example: style WS_VISIBLE | WS_BORDER with remove WS_BORDER and add 0 gives WS_VISIBLE; if the
  // result equals the old style, nothing is written and false comes back.
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return false;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  // Style changes that affect the frame only show after SetWindowPos, typically with
  // SWP_FRAMECHANGED in `swpFlags`.
  if (swpFlags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | swpFlags);
  return true;
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetExStyle();
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return false;
  ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
  if (swpFlags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | swpFlags);
  return true;
}

// A RECT's left/top and right/bottom fields are laid out as two POINTs, converted one after the
// other.
void CWnd::ScreenToClient(RECT* rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

std::string CWnd::GetWindowText() const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  // One extra byte for the terminator; the string is then cut to the count actually copied, which
  // is empty on failure.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = ::GetWindowTextA(m_hWnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption, type);
}

}  // namespace restavo
