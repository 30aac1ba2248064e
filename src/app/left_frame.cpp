/*
 * Creates two tree views at client creation, plus a toolbar strip holding the drive combo.
 * ShowTreePane swaps which view is displayed by exchanging their control ids, because the frame
 * lays out the window whose id is AFX_IDW_PANE_FIRST. Commands are offered to the primary tree
 * first, then to the frame.
 */
#include "app/left_frame.h"

#include "app/files_tree_view.h"
#include "resource.h"
#include "winlib/control_font.h"

namespace restavo {

IMPLEMENT_DYNCREATE(CLeftFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CLeftFrame, CFrameWnd)
END_MESSAGE_MAP()

namespace {
constexpr UINT kComboBarId = AFX_IDW_TOOLBAR + 16;  // not the main toolbar's id: its show command is the frame's
constexpr int kComboDropHeight = 800;
}  // namespace

bool CLeftFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style &= ~static_cast<DWORD>(WS_BORDER | WS_THICKFRAME);
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return CFrameWnd::PreCreateWindow(cs);
}

bool CLeftFrame::OnCreateClient(CREATESTRUCTA*) {
  RECT none = {0, 0, 0, 0};
  m_pTreeView = new CFilesTreeView;
  if (!m_pTreeView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, none, this, AFX_IDW_PANE_FIRST)) {
    // Deleted here only when no window was made.
    if (m_pTreeView->m_hWnd == nullptr) delete m_pTreeView;
    m_pTreeView = nullptr;
    return false;
  }
  m_pSpareTreeView = new CFilesTreeView;
  if (!m_pSpareTreeView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, none, this, AFX_IDW_PANE_FIRST + 1)) {
    if (m_pSpareTreeView->m_hWnd == nullptr) delete m_pSpareTreeView;
    m_pSpareTreeView = nullptr;
    return false;
  }
  SetActiveView(m_pTreeView);
  // m_spareShown starts true, so this call passes ShowTreePane's check and gives the primary view
  // the pane id.
  ShowTreePane(true);
  return true;
}

int CLeftFrame::OnCreate(CREATESTRUCTA* cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  return CreateComboBar() ? 0 : -1;
}

bool CLeftFrame::CreateComboBar() {
  if (!m_wndComboBar.CreateEx(this, TBSTYLE_FLAT, WS_VISIBLE, kComboBarId)) return false;
  if (!m_wndComboBar.LoadToolBar(IDR_COMBO_BAR, false)) return false;
  // The placeholder button becomes a separator as wide as the frame; the
  // combo is made in its place and then belongs to the frame itself.
  RECT client;
  GetClientRect(&client);
  // The placeholder becomes a separator as wide as the client area, and its item rectangle then
  // gives the combo's slot.
  m_wndComboBar.SetSeparator(0, client.right - client.left);
  RECT slot = {0, 0, client.right - client.left, 24};
  m_wndComboBar.GetItemRect(0, &slot);
  // A combo's window height includes its drop-down list, so this sets the list to 800 pixels.
  slot.bottom += kComboDropHeight;
  if (!m_wndDriveCombo.Create(CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_TABSTOP | WS_VSCROLL, slot, &m_wndComboBar,
                              IDC_DRIVE_COMBO)) {
    return false;
  }
  m_wndDriveCombo.SetFont(ExplicitQualityFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  RECT comboRect;
  m_wndDriveCombo.GetWindowRect(&comboRect);
  // The bar is sized to the combo's height minus 2.
  m_wndComboBar.SetFixedHeight(comboRect.bottom - comboRect.top - 2);
  m_wndComboBar.HideButton(0, true);
  // Reparented to the frame, so RecalcLayout can place the combo over the strip in frame
  // coordinates.
  m_wndDriveCombo.SetParent(m_hWnd);
  m_wndDriveCombo.ShowWindow(SW_SHOW);
  RecalcLayout();
  return true;
}

void CLeftFrame::RecalcLayout() {
  CFrameWnd::RecalcLayout();
  if (m_wndDriveCombo.m_hWnd != nullptr) {
    RECT client;
    GetClientRect(&client);
    // Edge to edge over the strip the bar keeps free.
    m_wndDriveCombo.SetWindowPos(HWND_TOP, -2, -2, client.right - client.left + 4, kComboDropHeight,
                                 SWP_NOACTIVATE);
  }
}

void CLeftFrame::ShowTreePane(bool primary) {
  if (m_pTreeView == nullptr || m_pSpareTreeView == nullptr) return;
  // Example: primary true while m_spareShown is false means the primary view is already shown, and
  // nothing changes.
  if (primary != m_spareShown) return;  // the requested view is already the shown one
  CFilesTreeView* shown = primary ? m_pTreeView : m_pSpareTreeView;
  CFilesTreeView* hidden = primary ? m_pSpareTreeView : m_pTreeView;
  // The view holding AFX_IDW_PANE_FIRST is the one the frame's layout fills.
  shown->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
  hidden->SetDlgCtrlID(AFX_IDW_PANE_FIRST + 1);
  shown->ShowWindow(SW_SHOW);
  hidden->ShowWindow(SW_HIDE);
  m_spareShown = !primary;
  RecalcLayout();
}

bool CLeftFrame::OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) {
  // The primary tree gets commands even while hidden, so recover always acts on the scanned tree.
  if (m_pTreeView != nullptr && m_pTreeView->OnCmdMsg(id, code, extra, handlerFound)) return true;
  return OnCmdMsgOwn(id, code, extra, handlerFound);
}

}  // namespace restavo
