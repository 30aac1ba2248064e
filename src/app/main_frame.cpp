/*
 * Sets up the main window and routes its commands, closes it in a fixed order, and handles the
 * messages the views and the scan and recovery workers send it. PreCreateWindow sizes the frame
 * from the stored placement and splitter width. OnCreateClient builds the two-pane splitter and
 * gives the tree and list views the frame's shared folder map. OnCreate then adds the toolbar, the
 * status bar and the progress bars that sit over its panes. OnClose stops both workers before the
 * window goes away and saves the layout, and OnDestroyFrame saves the placement that the next
 * start reads.
 */
#include "app/main_frame.h"

#include <shellapi.h>

#include "app/app_strings.h"
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "app/frame_geometry.h"
#include "app/help_viewer.h"
#include "app/left_frame.h"
#include "app/open_image_command.h"
#include "platform/resource_strings.h"
#include "resource.h"
#include "settings/application_settings.h"
#include "winlib/win_app.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_COMMAND(ID_OPEN_PARTITION, OnOpenPartition)
  ON_UPDATE_COMMAND_UI(ID_OPEN_PARTITION, OnUpdateOpenPartition)
  ON_COMMAND(ID_DEEP_SCAN, OnDeepScan)
  ON_UPDATE_COMMAND_UI(ID_DEEP_SCAN, OnUpdateOpenPartition)
  ON_COMMAND(ID_OPEN_IMAGE, OnOpenImage)
  ON_UPDATE_COMMAND_UI(ID_OPEN_IMAGE, OnUpdateOpenImage)
  ON_COMMAND(ID_STOP_OPERATION, OnStopOperation)
  ON_UPDATE_COMMAND_UI(ID_STOP_OPERATION, OnUpdateStopOperation)
  ON_COMMAND(ID_STOP_RECOVERY, OnStopRecovery)
  ON_UPDATE_COMMAND_UI(ID_STOP_RECOVERY, OnUpdateStopRecovery)
  ON_COMMAND(ID_SHOW_DELETED_ONLY, OnShowDeletedOnly)
  ON_UPDATE_COMMAND_UI(ID_SHOW_DELETED_ONLY, OnUpdateShowDeletedOnly)
  ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
  ON_COMMAND(ID_OPEN_WEB_SITE, OnOpenWebSite)
  ON_COMMAND(ID_FIND, OnFind)
  ON_COMMAND(ID_FIND_NEXT, OnFindNext)
  ON_MESSAGE(UM_FOLDER_SELECTED, OnFolderSelected)
  ON_MESSAGE(UM_FOLDER_GREW, OnFolderGrew)
  ON_MESSAGE(UM_CHILD_IMAGE_CHANGED, OnChildImageChanged)
  ON_MESSAGE(UM_RECOVER_STATUS, OnRecoverStatus)
  ON_MESSAGE(UM_SCAN_STAGE, OnScanStage)
  ON_MESSAGE(kScanFinishedMessage, OnScanFinished)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
  ON_MESSAGE(WM_DESTROY, OnDestroyFrame)
END_MESSAGE_MAP()

namespace {

// Toolbar 128: eight buttons among three separators.
constexpr int kButtonWidth = 85;
constexpr SIZE kButtonSize = {40, 52};
constexpr SIZE kImageSize = {32, 32};
constexpr int kToolBarImages = 8;
constexpr int kDeletedOnlyButton = 7;
constexpr int kStopRecoveryButton = 5;

// Status-bar panes: the message, the two progress bars, an empty tail.
constexpr UINT kStatusPanes[] = {ID_SEPARATOR, ID_INDICATOR_SCAN_PROGRESS, ID_INDICATOR_RECOVER_PROGRESS, ID_INDICATOR_TAIL};
// Width in pixels of each progress pane, and so of the progress bar laid over it.
constexpr int kProgressPaneWidth = 150;
constexpr UINT kProgressControlId = 32775;

}  // namespace

// One wait event for every scan: the worker signals it as it ends, a stop
// loop waits on it.
CMainFrame::CMainFrame() : m_hScanWaitEvent(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

// Releases what the frame owns: the duplicated recovery-thread handle, the scan wait event and the
// opened volume. It then calls TransferAll(true) on the GUI settings after OnClose and
// OnDestroyFrame have stored the splitter width and placement.
CMainFrame::~CMainFrame() {
  if (m_hRecoverThread != nullptr) ::CloseHandle(m_hRecoverThread);
  if (m_hScanWaitEvent != nullptr) ::CloseHandle(m_hScanWaitEvent);
  delete m_pVolume;
  m_pVolume = nullptr;
  g_guiSettings.TransferAll(true);
  m_hiddenBranches.clear();
}

// If GetDC fails, both screen sizes stay 0 and ComputeFrameGeometry receives zeros together with
// the stored placement.
bool CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  int screenWidth = 0, screenHeight = 0;
  if (HDC screen = ::GetDC(nullptr)) {
    screenWidth = ::GetDeviceCaps(screen, HORZRES);
    screenHeight = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
  }
  WINDOWPLACEMENT stored;
  unsigned splitterWidth;
  {
    // The placement and width are copied under the lock, so the geometry is computed without
    // holding it.
    CSectionLock lock(g_guiSettings.m_lock);
    stored = g_guiSettings.m_placement.m_wp;
    splitterWidth = g_guiSettings.m_dwSplitterWidth;
  }
  FrameGeometry frame = ComputeFrameGeometry(screenWidth, screenHeight, &stored);
  cs.x = frame.left;
  cs.y = frame.top;
  cs.cx = frame.width;
  cs.cy = frame.height;
  // A zero width means none was stored; the default comes from the computed frame and is stored so
  // that OnCreateClient reads it.
  if (splitterWidth == 0) {
    CSectionLock lock(g_guiSettings.m_lock);
    g_guiSettings.m_dwSplitterWidth = static_cast<uint32_t>(DefaultSplitterWidth(0, frame));
  }
  return CFrameWnd::PreCreateWindow(cs);
}

// The left column gets the stored width and the right column the rest: with a client width of 1000
// and a stored 250, the columns are 250 and 750. Before the window has a size, the client
// rectangle is empty, so cs->cx stands in.
bool CMainFrame::OnCreateClient(CREATESTRUCTA* cs) {
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return false;
  int leftWidth;
  {
    CSectionLock lock(g_guiSettings.m_lock);
    leftWidth = static_cast<int>(g_guiSettings.m_dwSplitterWidth);
  }
  RECT client;
  GetClientRect(&client);
  int clientWidth = client.right - client.left;
  if (clientWidth <= 0) clientWidth = cs->cx;
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CLeftFrame), SIZE{leftWidth, 0}) ||
      !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CFilesListView), SIZE{clientWidth - leftWidth, 0})) {
    return false;
  }
  // DYNAMIC_DOWNCAST yields null for a pane of another class, and creation then fails instead of
  // using a wrong pointer.
  m_pLeftFrame = DYNAMIC_DOWNCAST(CLeftFrame, m_wndSplitter.GetPane(0, 0));
  m_pListView = DYNAMIC_DOWNCAST(CFilesListView, m_wndSplitter.GetPane(0, 1));
  if (m_pLeftFrame == nullptr || m_pListView == nullptr || m_pLeftFrame->TreeView() == nullptr) return false;
  m_pTreeView = m_pLeftFrame->TreeView();
  m_pDriveCombo = m_pLeftFrame->DriveCombo();
  // The tree and list share m_folderMap; the tree is initialised first because the list's Init
  // takes the tree view.
  m_pTreeView->Init(this, &m_folderMap);
  m_pListView->Init(this, m_pTreeView, &m_folderMap);
  return true;
}

// m_pTreeView is dereferenced here, so the base OnCreate must already have run OnCreateClient; the
// window targets are attached before any worker can send through them.
int CMainFrame::OnCreate(CREATESTRUCTA* cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  m_frameTarget.Attach(m_hWnd);
  m_treeControl.Attach(m_pTreeView->m_hWnd);
  if (!CreateToolBar() || !CreateStatusBar()) return -1;

  // Both bars start with an empty rectangle; RecalcLayout then moves them over status panes 1 and
  // 2.
  RECT none = {0, 0, 0, 0};
  if (!m_wndScanProgress.Create(WS_VISIBLE | PBS_SMOOTH, none, &m_wndStatusBar, kProgressControlId) ||
      !m_wndRecoverProgress.Create(WS_VISIBLE | PBS_SMOOTH, none, &m_wndStatusBar, kProgressControlId)) {
    return -1;
  }
  m_scanProgressTarget.Attach(m_wndScanProgress.m_hWnd);
  m_recoverProgressTarget.Attach(m_wndRecoverProgress.m_hWnd);
  RecalcLayout();

  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
  m_pDriveCombo->FillDriveList(m_pLeftFrame);
  ::SetCursor(previous);
  return 0;
}

// Separators have ID 0 and get neither a label nor an image. Labels come from consecutive string
// resources starting at IDS_BUTTON_OPEN_PARTITION. Images are counted over buttons only: buttons
// at indexes 0, 1 and 3 around a separator at 2 get images 0, 1 and 2.
bool CMainFrame::CreateToolBar() {
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_VISIBLE, AFX_IDW_TOOLBAR)) return false;
  if (!m_wndToolBar.LoadToolBar(IDR_MAINFRAME, false)) return false;
  m_wndToolBar.SetTrueColorImages(IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_HOT, kImageSize.cx, kImageSize.cy, kToolBarImages);
  unsigned text = IDS_BUTTON_OPEN_PARTITION;
  int image = 0;
  for (int i = 0, count = m_wndToolBar.GetCount(); i < count; ++i) {
    if (m_wndToolBar.GetItemID(i) == 0) continue;
    // The image button came later than the others' run of labels.
    std::string label = LoadResString(m_wndToolBar.GetItemID(i) == ID_OPEN_IMAGE ? IDS_BUTTON_OPEN_IMAGE : text++);
    m_wndToolBar.SetButtonText(i, label.c_str());
    m_wndToolBar.SetButtonStyle(i, BTNS_BUTTON | BTNS_AUTOSIZE);
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE | TBIF_BYINDEX;
    info.iImage = image++;
    m_wndToolBar.SendMessage(TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
  }
  m_wndToolBar.SetSizes(kButtonSize, kImageSize);
  // Minimum and maximum are equal, so every button has the same width whatever its label;
  // TB_AUTOSIZE then fits the bar to them.
  m_wndToolBar.SetButtonWidthRange(kButtonWidth, kButtonWidth);
  m_wndToolBar.SendMessage(TB_AUTOSIZE);
  return true;
}

bool CMainFrame::CreateStatusBar() {
  if (!m_wndStatusBar.Create(this)) return false;
  // The count of 4 must match kStatusPanes.
  m_wndStatusBar.SetIndicators(kStatusPanes, 4);
  // Pane 0 stretches over whatever the fixed-width panes leave.
  m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 60);
  m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_SCAN_PROGRESS, SBPS_NOBORDERS, kProgressPaneWidth);
  m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_RECOVER_PROGRESS, SBPS_NOBORDERS, kProgressPaneWidth);
  m_wndStatusBar.SetPaneInfo(3, ID_INDICATOR_TAIL, SBPS_NOBORDERS, 0);
  SetMessageText(IDS_IDLE_MESSAGE);
  return true;
}

// The base class lays out on every resize and possibly before the progress controls exist, hence
// the m_hWnd checks.
void CMainFrame::RecalcLayout() {
  CFrameWnd::RecalcLayout();
  // The progress bars lie exactly over their panes.
  RECT pane;
  if (m_wndScanProgress.m_hWnd != nullptr && m_wndStatusBar.GetItemRect(1, &pane)) m_wndScanProgress.MoveWindow(pane);
  if (m_wndRecoverProgress.m_hWnd != nullptr && m_wndStatusBar.GetItemRect(2, &pane)) {
    m_wndRecoverProgress.MoveWindow(pane);
  }
}

// Refusal applies only when handlerFound is null, so a query for whether a handler exists still
// finds it. Routing then tries the splitter's panes, then a focused window other than the frame,
// then the frame's own map.
bool CMainFrame::OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) {
  if (handlerFound == nullptr && RefusesCommand(id, code, extra)) return true;
  if (m_wndSplitter.m_hWnd != nullptr && m_wndSplitter.OnCmdMsg(id, code, extra, handlerFound)) return true;
  // FromHandlePermanent gives null for windows without a permanent object, and those are skipped.
  CWnd* focus = FromHandlePermanent(::GetFocus());
  if (focus != nullptr && focus != this && focus->OnCmdMsg(id, code, extra, handlerFound)) return true;
  return OnCmdMsgOwn(id, code, extra, handlerFound);
}

bool CMainFrame::RefusesCommand(UINT id, int code, void* extra) {
  // Once closing, nothing new may start: the close is about to clear the
  // catalogue and destroy the frame.
  const bool refused = m_closing || (id == ID_RECOVER && IsScanning());
  // For an update request, extra is the CCmdUI, so the refused command shows as disabled instead
  // of only doing nothing.
  if (refused && code == CN_UPDATE_COMMAND_UI && extra != nullptr) static_cast<CCmdUI*>(extra)->Enable(false);
  return refused;
}

// This runs ahead of the refusal in OnCmdMsg, so a recovery asked for during a scan gets a status
// message instead of silence.
bool CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  // F7 during a scan is refused by the rule; the user is told why.
  if (LOWORD(wParam) == ID_RECOVER && IsScanning() && !m_closing) {
    ShowRecoverAfterScan();
    return true;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::ShowRecoverAfterScan() { SetMessageText(LoadResString(IDS_RECOVER_AFTER_SCAN).c_str()); }

// The close is posted, not run here, so it is handled from the main loop after the handler that
// owned the loop has returned.
CMainFrame::CNestedLoop::~CNestedLoop() {
  if (--m_frame->m_nestedLoops == 0 && m_frame->m_closeDeferred) {
    m_frame->m_closeDeferred = false;
    m_frame->PostMessage(WM_CLOSE);
  }
}

// m_closing stays set from here on, so RefusesCommand turns down every command during the rest of
// the close.
void CMainFrame::OnClose() {
  // A close asked for while this one waits is this one.
  if (m_closing) return;
  // A close inside a handler's wait would destroy the frame under it: it is
  // asked again once that wait is over.
  if (m_nestedLoops > 0) {
    m_closeDeferred = true;
    return;
  }
  m_closing = true;
  // Both workers are stopped, and the recovery thread is waited for, before the catalogue they
  // read is cleared.
  StopScan();
  // No worker may outlive the frame it reports to: the recovery stops at the
  // next file boundary and its thread is awaited.
  StopRecovery();
  WaitForRecoveryWorker();
  ShowWindow(SW_HIDE);
  ClearCatalogue();
  int current = 0, minimum = 0;
  // The left column's current width is stored for PreCreateWindow and OnCreateClient on the next
  // start.
  m_wndSplitter.GetColumnInfo(0, &current, &minimum);
  {
    CSectionLock lock(g_guiSettings.m_lock);
    g_guiSettings.m_dwSplitterWidth = static_cast<uint32_t>(current);
  }
  CFrameWnd::OnClose();
}

LRESULT CMainFrame::OnDestroyFrame(WPARAM, LPARAM) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  // The placement is saved before the window is gone; PreCreateWindow and OnShowWindowMessage read
  // it on the next start.
  if (::GetWindowPlacement(m_hWnd, &placement)) {
    CSectionLock lock(g_guiSettings.m_lock);
    g_guiSettings.m_placement.m_wp = placement;
  }
  // The menu bar goes with its object, not with the window.
  ::SetMenu(m_hWnd, nullptr);
  m_menu.Destroy();
  return OnDestroyMessage(0, 0);
}

LRESULT CMainFrame::OnScanStage(WPARAM wParam, LPARAM) {
  // Any other stage resets to the idle text only if a stage text is showing, so other status
  // messages are not overwritten.
  if (wParam == kScanStageFreeSpace) {
    SetMessageText(LoadResString(IDS_SCANNING_FREE_SPACE).c_str());
    m_scanStageShown = true;
  } else if (m_scanStageShown) {
    SetMessageText(IDS_IDLE_MESSAGE);
    m_scanStageShown = false;
  }
  return 0;
}

LRESULT CMainFrame::OnScanFinished(WPARAM, LPARAM) {
  if (m_scanStageShown) {
    SetMessageText(IDS_IDLE_MESSAGE);
    m_scanStageShown = false;
  }
  // The commands' states changed with the scan's end.
  UpdateControlBars();
  return 0;
}

// Default runs first. Only on the first show is a stored maximized state applied, by posting
// SC_MAXIMIZE after the window is visible. A stored placement whose length does not match counts
// as none (show 0).
LRESULT CMainFrame::OnShowWindowMessage(WPARAM wParam, LPARAM) {
  LRESULT result = Default();
  if (wParam != FALSE && !m_placementApplied) {
    m_placementApplied = true;
    UINT show;
    {
      CSectionLock lock(g_guiSettings.m_lock);
      show = g_guiSettings.m_placement.m_wp.length == 44 ? g_guiSettings.m_placement.m_wp.showCmd : 0;
    }
    if (show == SW_SHOWMAXIMIZED) ::PostMessageA(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
  return result;
}

LRESULT CMainFrame::OnSetFocusMessage(WPARAM, LPARAM) {
  // Focus is passed to the splitter instead of staying on the frame itself.
  if (m_wndSplitter.m_hWnd != nullptr) m_wndSplitter.SetFocus();
  return 0;
}

void CMainFrame::SetDeletedOnlyState(bool on) {
  m_deletedOnly = on;
  // TB_PRESSBUTTON addresses the button by its command ID, not by its index.
  m_wndToolBar.SendMessage(TB_PRESSBUTTON, ID_SHOW_DELETED_ONLY, MAKELPARAM(on ? TRUE : FALSE, 0));
  m_wndToolBar.RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMainFrame::OnUpdateOpenPartition(CCmdUI* state) {
  // Open partition and deep scan share this rule: no scan, no recovery, and a drive selected
  // (GetCurSel is negative when none is).
  state->Enable(!IsScanning() && !IsRecovering() && m_pDriveCombo != nullptr && m_pDriveCombo->GetCurSel() >= 0);
}

void CMainFrame::OnUpdateStopOperation(CCmdUI* state) { state->Enable(IsScanning()); }

// The drive list is disabled while a scan runs; so is adding to it.
void CMainFrame::OnUpdateOpenImage(CCmdUI* state) { state->Enable(!IsScanning()); }

void CMainFrame::OnOpenImage() {
  if (IsScanning()) return;
  // The dialogs dispatch messages: a close arriving meanwhile waits for them.
  CNestedLoop loop(this);
  RunOpenImageCommand(this, m_pDriveCombo);
}

// The button greys out as soon as a stop is asked for, even though the worker is still running.
void CMainFrame::OnUpdateStopRecovery(CCmdUI* state) { state->Enable(IsRecovering() && !m_recoverStop.load()); }

// A recovery walks the tree items that the filter takes out and rebuilds.
void CMainFrame::OnUpdateShowDeletedOnly(CCmdUI* state) { state->Enable(!IsScanning() && !IsRecovering()); }

void CMainFrame::OnHelpFinder() {
  CWinApp* app = AfxGetApp();
  // Without a help path, the command does nothing.
  if (app != nullptr && app->m_pszHelpFilePath != nullptr) ShowHelpFile(app->m_pszHelpFilePath);
}

void CMainFrame::OnOpenWebSite() {
  std::string address = LoadResString(IDS_WEB_SITE);
  // An empty string resource leaves the command doing nothing.
  if (!address.empty()) ::ShellExecuteA(m_hWnd, "open", address.c_str(), nullptr, "", SW_SHOWNORMAL);
}

LRESULT CMainFrame::OnFolderSelected(WPARAM wParam, LPARAM) {
  auto item = static_cast<TreeItem>(wParam);
  // The list reloads only when the folder changes, so reselecting the folder already shown does
  // not rebuild it; 0 means no second item.
  if (item != m_currentItem.load() && m_pListView != nullptr) {
    m_currentItem = item;
    m_pListView->ShowFolder(reinterpret_cast<HTREEITEM>(item), 0);
  }
  return 0;
}

LRESULT CMainFrame::OnFolderGrew(WPARAM wParam, LPARAM lParam) {
  // Growth of a folder that is not shown is ignored; lParam goes on as ShowFolder's second item.
  if (m_pListView != nullptr && static_cast<TreeItem>(wParam) == m_currentItem.load()) {
    m_pListView->ShowFolder(reinterpret_cast<HTREEITEM>(wParam), reinterpret_cast<HTREEITEM>(lParam));
  }
  return 0;
}

LRESULT CMainFrame::OnChildImageChanged(WPARAM wParam, LPARAM lParam) {
  TreeItem current = m_currentItem.load();
  // A current item of 0 means no folder is shown, and the update is then ignored.
  if (m_pListView != nullptr && current != 0 && static_cast<TreeItem>(wParam) == current) {
    m_pListView->UpdateChildImage(reinterpret_cast<HTREEITEM>(wParam), reinterpret_cast<HTREEITEM>(lParam));
  }
  return 0;
}

LRESULT CMainFrame::OnRecoverStatus(WPARAM wParam, LPARAM) {
  // A non-zero wParam points to the name of the file being recovered; zero means the run has
  // ended.
  std::string text = wParam != 0 ? FormatResString(IDS_RECOVERING_FILE, reinterpret_cast<const char*>(wParam))
                                 : LoadResString(IDS_RECOVERY_DONE);
  m_wndStatusBar.SetPaneText(0, text.c_str(), true);
  // The run is over (the worker cleared the flag before telling): the
  // buttons follow now, as a sent message does not wake the idle update.
  if (wParam == 0) UpdateControlBars();
  return 0;
}

}  // namespace restavo
