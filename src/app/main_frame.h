// The program's one top-level window: menu, toolbar, status bar with the scan
// and recovery progress bars, and a splitter holding the left frame (drive
// list over folder tree) and the file list. It owns the state the background
// operations share with the user interface: the opened volume, the scan
// worker and its stop flag, the recovery flags, the catalogue and its lock,
// and the show-deleted-only filter's state.
#pragma once

#include <atomic>
#include <memory>

#include "catalogue/folder_map.h"
#include "catalogue/hidden_branch.h"
#include "platform/critical_section.h"
#include "platform/win32/win32_tree_control.h"
#include "platform/win32/window_target.h"
#include "ui/icon_menu.h"
#include "ui/true_color_tool_bar.h"
#include "volume/disk_volume.h"
#include "winlib/frame_wnd.h"
#include "winlib/progress_ctrl.h"
#include "winlib/splitter_wnd.h"
#include "winlib/status_bar.h"
#include "winlib/tool_bar.h"
#include "winlib/win_thread.h"

namespace restavo {

class CLeftFrame;
class CFilesListView;
class CFilesTreeView;
class CDriveCombo;
struct CRecoverJob;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)
  DECLARE_MESSAGE_MAP()

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Scan run. A deep scan also looks through free space (and, on NTFS,
  // unnamed records) for entries the metadata no longer leads to.
  bool OpenPartition(char driveLetter, int32_t fsType, bool deep = false);
  void StopScan();
  void ClearCatalogue();
  bool IsScanning() const { return m_pScanThread.load() != nullptr; }

  // Recovery run.
  bool IsRecovering() const { return m_recovering.load(); }
  // No recovery starts while a scan runs: the scan moves and deletes the tree
  // items a recovery walks.
  bool CanStartRecovery() const { return !IsRecovering() && !IsScanning(); }
  void StartTreeRecovery(CFilesTreeView* view, HTREEITEM item);
  void StartListRecovery(CFilesListView* view);
  void StopRecovery();
  // Waits, dispatching messages, until the last recovery worker has ended.
  void WaitForRecoveryWorker();

  // The show-deleted-only state, with the toolbar button pressed to match.
  void SetDeletedOnlyState(bool on);
  bool IsDeletedOnly() const { return m_deletedOnly; }

  char OpenDriveLetter() const { return m_openDriveLetter; }
  int32_t OpenFsType() const { return m_openFsType; }
  CFilesTreeView* TreeView() const { return m_pTreeView; }
  CFilesListView* ListView() const { return m_pListView; }
  CDriveCombo* DriveCombo() const { return m_pDriveCombo; }
  CLeftFrame* LeftFrame() const { return m_pLeftFrame; }
  CStatusBar& StatusBar() { return m_wndStatusBar; }
  CTrueColorToolBar& ToolBar() { return m_wndToolBar; }
  // The owner-drawn menu bar.
  CIconMenu& Menu() { return m_menu; }
  CSplitterWnd& Splitter() { return m_wndSplitter; }
  CFolderMap& FolderMap() { return m_folderMap; }
  CCriticalSection* CatalogueLock() { return &m_catalogueLock; }
  TreeItem CurrentItemShown() const { return m_currentItem.load(); }
  HWND ScanProgress() const { return m_wndScanProgress.m_hWnd; }
  HWND RecoverProgress() const { return m_wndRecoverProgress.m_hWnd; }

  // Posted by the scan worker as its last step: the scan is over.
  static constexpr UINT kScanFinishedMessage = WM_APP + 0x101;

  // Splitter, then the focused window, then the frame's own handlers.
  bool OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) override;
  void RecalcLayout() override;

 protected:
  bool PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(CREATESTRUCTA* cs) override;
  bool OnCreateClient(CREATESTRUCTA* cs) override;
  void OnClose() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Marks a loop that dispatches messages while a handler of the frame waits;
  // the outermost one's end posts the close that arrived meanwhile.
  class CNestedLoop {
   public:
    explicit CNestedLoop(CMainFrame* frame) : m_frame(frame) { ++frame->m_nestedLoops; }
    ~CNestedLoop();
    CNestedLoop(const CNestedLoop&) = delete;
    CNestedLoop& operator=(const CNestedLoop&) = delete;

   private:
    CMainFrame* m_frame;
  };

  std::unique_ptr<CRecoverJob> PrepareRecovery(void* view, HTREEITEM structureItem);
  void StartRecoveryWorker(std::unique_ptr<CRecoverJob> job, bool listRun);
  bool CreateToolBar();
  bool CreateStatusBar();
  // Runs on the scan worker.
  static UINT ScanThreadProc(void* frame);
  uint32_t RunScan();
  // Waits, dispatching messages, until `done` reports true (or a quit message).
  void DispatchUntil(bool (*done)(CMainFrame*), HANDLE event);
  // Whether the frame refuses command `id` now (closing, or a recovery asked
  // for during a scan); an update request is answered with disabled.
  bool RefusesCommand(UINT id, int code, void* extra);
  void ShowRecoverAfterScan();
  void ToggleDeletedOnly();
  void HideBranchesWithoutDeleted(HTREEITEM first);
  void ShowHiddenBranches(HTREEITEM first);
  void RestoreHiddenBranches();

  void OnOpenPartition();
  void OnOpenImage();
  void OnUpdateOpenImage(CCmdUI* state);
  void OnDeepScan();
  void OpenSelectedPartition(bool deep);
  void OnUpdateOpenPartition(CCmdUI* state);
  void OnStopOperation();
  void OnUpdateStopOperation(CCmdUI* state);
  void OnStopRecovery();
  void OnUpdateStopRecovery(CCmdUI* state);
  void OnShowDeletedOnly();
  void OnUpdateShowDeletedOnly(CCmdUI* state);
  void OnHelpFinder();
  void OnOpenWebSite();
  // The name search (main_frame_find.cpp).
  void OnFind();
  void OnFindNext();
  void FindNext();
  LRESULT OnFolderSelected(WPARAM, LPARAM);
  LRESULT OnFolderGrew(WPARAM, LPARAM);
  LRESULT OnChildImageChanged(WPARAM, LPARAM);
  LRESULT OnRecoverStatus(WPARAM, LPARAM);
  LRESULT OnScanStage(WPARAM, LPARAM);
  LRESULT OnScanFinished(WPARAM, LPARAM);
  LRESULT OnShowWindowMessage(WPARAM, LPARAM);
  LRESULT OnSetFocusMessage(WPARAM, LPARAM);
  LRESULT OnDestroyFrame(WPARAM, LPARAM);

  CStatusBar m_wndStatusBar;
  CTrueColorToolBar m_wndToolBar;
  CSplitterWnd m_wndSplitter;
  CLeftFrame* m_pLeftFrame = nullptr;
  CFilesListView* m_pListView = nullptr;
  CFilesTreeView* m_pTreeView = nullptr;
  CDriveCombo* m_pDriveCombo = nullptr;
  CProgressCtrl m_wndScanProgress;
  CProgressCtrl m_wndRecoverProgress;
  CIconMenu m_menu;
  CDiskVolume* m_pVolume = nullptr;
  std::atomic<CWinThread*> m_pScanThread{nullptr};
  StopFlag m_scanStop{false};
  std::atomic<bool> m_recovering{false};
  StopFlag m_recoverStop{false};
  CCriticalSection m_scanThreadLock;
  HANDLE m_hScanWaitEvent = nullptr;
  bool m_deletedOnly = false;
  CFolderMap m_folderMap;
  CCriticalSection m_catalogueLock;
  CurrentItem m_currentItem{0};
  char m_openDriveLetter = 'C';
  int32_t m_openFsType = 0;
  CHiddenBranchStore m_hiddenBranches;

  // How the workers reach the windows: blocking sends to their handles.
  CWindowTarget m_frameTarget;
  CWindowTarget m_scanProgressTarget;
  CWindowTarget m_recoverProgressTarget;
  CWin32TreeControl m_treeControl;
  bool m_placementApplied = false;
  // The recovery worker, waited for when the window closes.
  HANDLE m_hRecoverThread = nullptr;
  // A stage text (the deep pass over free space) shows in the status bar.
  bool m_scanStageShown = false;
  // The close sequence runs; later close requests are this one.
  bool m_closing = false;
  // Loops inside a handler that dispatch messages (the stop waits, the
  // options dialog): a close that arrives in one waits until the outermost
  // has returned, since the frame is gone once the close is through.
  int m_nestedLoops = 0;
  bool m_closeDeferred = false;
  // Where the last search reached the end of the tree (the folder shown and
  // its selected row then): the next search from there starts at the top.
  bool m_findAtEnd = false;
  TreeItem m_findEndFolder = 0;
  int m_findEndRow = -1;
};

}  // namespace restavo
