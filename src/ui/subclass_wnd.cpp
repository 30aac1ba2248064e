#include "ui/subclass_wnd.h"

#include <unordered_map>

namespace restavo {

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

// The message the hook procedure is handling on this thread, with the
// procedure the window had before its hooks: a hook removed while it handles
// a message can still pass that message on.
struct HookedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  WNDPROC oldProc;
};
thread_local const HookedMessage* t_hookedMessage = nullptr;

}  // namespace

// Window handle to its chain of hooks, newest first. An entry without hooks
// remains when somebody subclassed the window over the hook procedure: the
// procedure cannot be given back then, so the hook procedure stays in their
// chain and passes every message on until the window is destroyed.
class CHookMap {
 public:
  struct Chain {
    CSubclassWnd* head;
    WNDPROC oldProc;
  };

  static CHookMap& Instance() {
    static CHookMap map;
    return map;
  }

  Chain* Lookup(HWND window) {
    auto found = m_chains.find(window);
    return found != m_chains.end() ? &found->second : nullptr;
  }

  void Add(HWND window, CSubclassWnd* hook) {
    Chain* chain = Lookup(window);
    if (chain == nullptr) {
      auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
          window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookWindowProc)));
      chain = &m_chains.emplace(window, Chain{nullptr, previous}).first->second;
    }
    hook->m_pNext = chain->head;
    hook->m_pOldWndProc = chain->oldProc;
    chain->head = hook;
  }

  void Remove(CSubclassWnd* hook) {
    HWND window = hook->m_pWndHooked;
    Chain* chain = window != nullptr ? Lookup(window) : nullptr;
    if (chain == nullptr) return;
    if (chain->head == hook) {
      chain->head = hook->m_pNext;
      if (chain->head == nullptr) Release(window, chain->oldProc);
      return;
    }
    // The unlinked hook keeps its m_pNext, so that if it is handling a
    // message just now, it still hands that on down the chain.
    for (CSubclassWnd* walk = chain->head; walk != nullptr; walk = walk->m_pNext) {
      if (walk->m_pNext == hook) {
        walk->m_pNext = hook->m_pNext;
        return;
      }
    }
  }

  // The window leaves the map, with its own procedure back unless somebody
  // has subclassed it since (see above).
  void Release(HWND window, WNDPROC oldProc) {
    auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
    if (current != &CSubclassWnd::HookWindowProc) return;
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
    m_chains.erase(window);
  }

  void Forget(HWND window) { m_chains.erase(window); }

 private:
  std::unordered_map<HWND, Chain> m_chains;
};

bool CSubclassWnd::HookWindow(HWND window) {
  if (window != nullptr) {
    if (m_pWndHooked != nullptr) HookWindow(nullptr);
    CHookMap::Instance().Add(window, this);
    m_pWndHooked = window;
  } else {
    CHookMap::Instance().Remove(this);
    m_pWndHooked = nullptr;
    m_pOldWndProc = nullptr;
  }
  return true;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext != nullptr) return m_pNext->WindowProc(message, wParam, lParam);
  if (m_pOldWndProc != nullptr) return ::CallWindowProcA(m_pOldWndProc, m_pWndHooked, message, wParam, lParam);
  // Removed while handling this message: the window's own procedure has it.
  const HookedMessage* current = t_hookedMessage;
  if (current == nullptr || current->oldProc == nullptr) return 0;
  return ::CallWindowProcA(current->oldProc, current->window, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
  const HookedMessage* current = t_hookedMessage;
  if (current == nullptr) return 0;
  // The base version: the message goes on down the chain, not back into this hook.
  return CSubclassWnd::WindowProc(current->message, current->wParam, current->lParam);
}

CSubclassWnd* CSubclassWnd::FindHook(HWND window) {
  CHookMap::Chain* chain = CHookMap::Instance().Lookup(window);
  return chain != nullptr ? chain->head : nullptr;
}

void CSubclassWnd::UnhookAll(HWND window) {
  while (CSubclassWnd* head = FindHook(window)) head->HookWindow(nullptr);
}

LRESULT CALLBACK CSubclassWnd::HookWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CHookMap& map = CHookMap::Instance();
  CHookMap::Chain* chain = map.Lookup(window);
  if (chain == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);

  HookedMessage current = {window, message, wParam, lParam, chain->oldProc};
  const HookedMessage* outer = t_hookedMessage;
  t_hookedMessage = &current;
  LRESULT result;
  if (message == WM_NCDESTROY) {
    // The window leaves the map before it is gone.
    WNDPROC oldProc = chain->oldProc;
    UnhookAll(window);
    map.Forget(window);
    result = ::CallWindowProcA(oldProc, window, message, wParam, lParam);
  } else if (chain->head != nullptr) {
    result = chain->head->WindowProc(message, wParam, lParam);
  } else {
    result = ::CallWindowProcA(chain->oldProc, window, message, wParam, lParam);
  }
  t_hookedMessage = outer;
  return result;
}

}  // namespace restavo
