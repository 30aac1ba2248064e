/*
 * Builds and runs a frame window: LoadFrame makes a top-level window from one resource id (title
 * string, menu, accelerators and class icon), and the message map routes creation, sizing,
 * closing, menu and idle messages to the handlers below. RecalcLayout stacks the visible bars of
 * m_bars at the top or bottom of the client area and gives what is left to the child with id
 * AFX_IDW_PANE_FIRST. Commands reach the active view first, then the frame's own map, then the
 * application when the frame is not a child. Menu selection and toolbar hot-item notifications
 * write a command's prompt string into status bar pane 0, and write the m_idleMessage string when
 * the menu or button is left.
 */
#include "winlib/frame_wnd.h"

#include "winlib/status_bar.h"
#include "winlib/view.h"
#include "winlib/win_app.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreateMessage)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_CLOSE, OnCloseMessage)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
  ON_COMMAND_RANGE(AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI_RANGE(AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, OnUpdateBarCheck)
END_MESSAGE_MAP()

namespace {

const char kFrameClass[] = "RestavoFrame";

// Registers the class on the first call only, so the icon comes from that call's iconId;
// ERROR_CLASS_ALREADY_EXISTS also counts as success, and if registration fails the flag stays
// false and the next call tries again, while the name is returned either way.
const char* FrameWindowClass(UINT iconId) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA frame = {};
    frame.style = CS_DBLCLKS;
    frame.lpfnWndProc = ::DefWindowProcA;
    frame.hInstance = ::GetModuleHandleA(nullptr);
    frame.hIcon = ::LoadIconA(frame.hInstance, MAKEINTRESOURCEA(iconId));
    frame.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // A system colour index plus one, cast to a brush, is the form RegisterClass accepts for a
    // system-colour background.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = kFrameClass;
    registered = ::RegisterClassA(&frame) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return kFrameClass;
}

}  // namespace

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  char title[256] = "";
  ::LoadStringA(instance, resourceId, title, sizeof(title));
  // The same id names the string, accelerator and menu resources; with no accelerator table
  // m_hAccelTable stays null, and PreTranslateMessage then skips translation.
  m_hAccelTable = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resourceId));
  HMENU menu = ::LoadMenuA(instance, MAKEINTRESOURCEA(resourceId));
  const char* className = FrameWindowClass(resourceId);
  // Cleared so this frame-only bit is never passed on to CreateWindowExA as a window style.
  style &= ~FWS_ADDTOTITLE;
  bool created;
  {
    // The system's default geometry unless PreCreateWindow gives one.
    CREATESTRUCTA params = {};
    params.lpszClass = className;
    params.lpszName = title;
    params.style = style;
    params.x = CW_USEDEFAULT;
    params.y = CW_USEDEFAULT;
    params.cx = CW_USEDEFAULT;
    params.cy = CW_USEDEFAULT;
    params.hwndParent = parent != nullptr ? parent->m_hWnd : nullptr;
    params.hMenu = menu;
    params.hInstance = instance;
    // PreCreateWindow may change any field of params; returning false ends LoadFrame before any
    // window is created.
    if (!PreCreateWindow(params)) return false;
    CCreationScope scope(this);
    HWND window = ::CreateWindowExA(params.dwExStyle, params.lpszClass, params.lpszName, params.style, params.x,
                                    params.y, params.cx, params.cy, params.hwndParent, params.hMenu, instance,
                                    nullptr);
    // m_hWnd must already equal the new handle when CreateWindowExA returns, so it is set during
    // creation while the scope is alive; a null or different handle counts as failure.
    created = window != nullptr && window == m_hWnd;
  }
  return created;
}

bool CFrameWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, void* createParam) {
  // WS_CHILD and WS_CLIPCHILDREN are always added, so the frame is a child whose painting leaves
  // its panes alone; a null className falls back to the shared frame class.
  return CWnd::CreateEx(0, className != nullptr ? className : FrameWindowClass(0), windowName,
                        style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id, createParam);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  // Linear search that skips bars without a window; the first id match wins, so a duplicate id
  // hides every later bar.
  for (CControlBar* bar : m_bars) {
    if (bar->m_hWnd != nullptr && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show) {
  if (bar == nullptr || bar->m_hWnd == nullptr) return;
  bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

// Bars are placed in m_bars order, and hidden ones take no room: a bottom-docked bar takes its
// height from the bottom of the remaining rectangle, any other bar from the top. Example: a client
// 600 high with a 28-pixel toolbar and a 22-pixel status bar leaves the pane rows 28 to 578.
void CFrameWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  RECT client;
  GetClientRect(&client);
  int width = client.right - client.left;
  for (CControlBar* bar : m_bars) {
    if (bar->m_hWnd == nullptr || (bar->GetStyle() & WS_VISIBLE) == 0) continue;
    if (bar->GetDock() == CControlBar::Dock::bottom) {
      // The status bar sizes itself to the parent's bottom edge.
      bar->SendMessage(WM_SIZE, 0, MAKELPARAM(width, client.bottom - client.top));
      int height = bar->CalcHeight(width);
      bar->MoveWindow(client.left, client.bottom - height, width, height);
      client.bottom -= height;
    } else {
      int height = bar->CalcHeight(width);
      bar->MoveWindow(client.left, client.top, width, height);
      client.top += height;
    }
  }
  // The pane is found by child id; its height is clamped to 0 when the bars fill the whole client
  // area.
  if (HWND pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    ::MoveWindow(pane, client.left, client.top, client.right - client.left,
                 client.bottom > client.top ? client.bottom - client.top : 0, TRUE);
  }
}

CStatusBar* CFrameWnd::FindStatusBar() const {
  // Null both when no bar has the status-bar id and when that bar is not a CStatusBar.
  return DYNAMIC_DOWNCAST(CStatusBar, GetControlBar(AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(const char* text) {
  if (CStatusBar* bar = FindStatusBar()) bar->SetPaneText(0, text);
}

// Id 0 yields an empty string, which clears the pane.
void CFrameWnd::SetMessageText(UINT id) { SetMessageText(GetMessageString(id).c_str()); }

std::string CFrameWnd::GetMessageString(UINT id) const {
  char text[512] = "";
  // LoadStringA truncates anything longer than 511 characters to fit the buffer.
  if (id != 0) ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof(text));
  return text;
}

void CFrameWnd::SetActiveView(CView* view, bool) { m_pActiveView = view; }

bool CFrameWnd::OnCmdMsgOwn(UINT id, int code, void* extra, bool* handlerFound) {
  if (CCmdTarget::OnCmdMsg(id, code, extra, handlerFound)) return true;
  // Only a top-level frame (no parent, or no WS_CHILD style) hands an unhandled command to the
  // application; a frame inside a pane stops here.
  if (GetParent() == nullptr || (GetStyle() & WS_CHILD) == 0) {
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(id, code, extra, handlerFound);
  }
  return false;
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) {
  if (m_pActiveView != nullptr && m_pActiveView->OnCmdMsg(id, code, extra, handlerFound)) return true;
  return OnCmdMsgOwn(id, code, extra, handlerFound);
}

bool CFrameWnd::PreTranslateMessage(MSG* message) {
  // Only keyboard messages are checked against the table; true means TranslateAcceleratorA turned
  // the key into a command.
  if (m_hAccelTable != nullptr && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
    return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, message) != 0;
  }
  return false;
}

void CFrameWnd::UpdateControlBars() {
  for (CControlBar* bar : m_bars) {
    // The bar's own visibility, whether or not the frame shows yet.
    if (bar->m_hWnd != nullptr && (bar->GetStyle() & WS_VISIBLE) != 0) bar->OnUpdateCmdUI(this, true);
  }
}

// Returning -1 from WM_CREATE makes window creation fail, so OnCreateClient returning false aborts
// the frame.
int CFrameWnd::OnCreate(CREATESTRUCTA* cs) { return OnCreateClient(cs) ? 0 : -1; }

bool CFrameWnd::OnCreateClient(CREATESTRUCTA*) { return true; }

void CFrameWnd::OnClose() { DestroyWindow(); }

LRESULT CFrameWnd::OnCreateMessage(WPARAM, LPARAM lParam) {
  // Default processing runs before OnCreate, and a -1 from it is passed on unchanged.
  if (Default() == -1) return -1;
  return OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
}

LRESULT CFrameWnd::OnSizeMessage(WPARAM wParam, LPARAM) {
  // No layout while minimized.
  if (wParam != SIZE_MINIMIZED) RecalcLayout();
  return 0;
}

LRESULT CFrameWnd::OnCloseMessage(WPARAM, LPARAM) {
  OnClose();
  return 0;
}

namespace {

struct ForwardedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Returning TRUE keeps EnumChildWindows going, so every descendant window, not just the direct
// children, gets the message.
BOOL CALLBACK SendToChild(HWND child, LPARAM data) {
  const auto* forwarded = reinterpret_cast<const ForwardedMessage*>(data);
  ::SendMessageA(child, forwarded->message, forwarded->wParam, forwarded->lParam);
  return TRUE;
}

}  // namespace

LRESULT CFrameWnd::OnSysColorChangeMessage(WPARAM wParam, LPARAM lParam) {
  // Only top-level windows hear of it; bars and panes must repaint in the new colours too.
  ForwardedMessage forwarded = {WM_SYSCOLORCHANGE, wParam, lParam};
  ::EnumChildWindows(m_hWnd, SendToChild, reinterpret_cast<LPARAM>(&forwarded));
  return Default();
}

LRESULT CFrameWnd::OnDestroyMessage(WPARAM, LPARAM) {
  CWinApp* app = AfxGetApp();
  // Only destroying the application's main window ends the message loop; other frames just go
  // away.
  if (app != nullptr && app->m_pMainWnd == this) ::PostQuitMessage(0);
  return Default();
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(lParam) != 0) return Default();  // the system menu
  auto menu = reinterpret_cast<HMENU>(wParam);
  CMenuCmdUI state(menu);
  // Each command item gets one DoUpdate pass with its id and position, so update handlers can
  // enable or check it just before the menu shows.
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    UINT id = ::GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and pop-ups
    state.m_nID = id;
    state.m_nIndex = static_cast<UINT>(i);
    state.DoUpdate(this, true);
  }
  return 0;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  UINT flags = HIWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) {
    SetMessageText(m_idleMessage);  // the menu closed
  } else if ((flags & (MF_POPUP | MF_SEPARATOR)) != 0) {
    SetMessageText("");
  } else {
    // A command item shows its prompt: the string resource whose id is the item's id.
    SetMessageText(id);
  }
  return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  UpdateControlBars();
  return 0;
}

bool CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Every notification also reaches the base class below, including a hot-item change.
  if (header != nullptr && header->code == TBN_HOTITEMCHANGE) {
    // The prompt of the button under the mouse; the idle text when it leaves.
    const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(lParam);
    if ((hot->dwFlags & HICF_LEAVING) != 0) {
      SetMessageText(m_idleMessage);
    } else {
      SetMessageText(static_cast<UINT>(hot->idNew));
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

void CFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  // Toggles visibility and then recalculates the layout through ShowControlBar.
  if (bar != nullptr) ShowControlBar(bar, !bar->IsWindowVisible());
}

void CFrameWnd::OnUpdateBarCheck(CCmdUI* state) {
  CControlBar* bar = GetControlBar(state->m_nID);
  // The menu item is disabled when no bar has its id and checked only while that bar is visible.
  state->Enable(bar != nullptr);
  state->SetCheck(bar != nullptr && bar->IsWindowVisible() ? 1 : 0);
}

}  // namespace restavo
