// The main frame's scan run: opening the selected partition, the worker that
// walks it into the catalogue, stopping it, and clearing the catalogue.
#include "app/app_strings.h"
#include "app/drive_combo.h"
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "app/left_frame.h"
#include "app/main_frame.h"
#include "operations/scan_run.h"
#include "platform/mirrored_tree_control.h"
#include "platform/progress_throttle.h"
#include "platform/resource_strings.h"
#include "winlib/progress_ctrl.h"
#include "winlib/win_app.h"

namespace restavo {

void CMainFrame::OnOpenPartition() { OpenSelectedPartition(false); }

void CMainFrame::OnDeepScan() { OpenSelectedPartition(true); }

void CMainFrame::OpenSelectedPartition(bool deep) {
  char letter = 0;
  int32_t fsType = 0;
  if (m_pDriveCombo == nullptr || !m_pDriveCombo->GetSelectedDrive(&letter, &fsType)) return;
  if (m_pListView != nullptr) {
    m_pListView->SetRedraw(false);
    m_pListView->Clear();
    m_pListView->SetRedraw(true);
  }
  if (m_pTreeView != nullptr) {
    m_pTreeView->SetRedraw(false);
    m_pTreeView->GetTreeCtrl().DeleteAllItems();
    m_pTreeView->SetRedraw(true);
  }
  m_pDriveCombo->RememberOpenedEntry();
  m_pLeftFrame->ShowTreePane(true);
  OpenPartition(letter, fsType, deep);
}

void CMainFrame::OnStopOperation() { StopScan(); }

bool CMainFrame::OpenPartition(char driveLetter, int32_t fsType, bool deep) {
  if (IsScanning()) StopScan();
  if (m_pTreeView != nullptr) m_pTreeView->GetTreeCtrl().DeleteAllItems();
  if (m_pListView != nullptr) m_pListView->Clear();
  m_openDriveLetter = driveLetter;
  m_openFsType = fsType;
  delete m_pVolume;
  m_pVolume = nullptr;

  OpenVolumeResult opened = MakeAndOpenVolume(fsType, driveLetter, &m_pVolume);
  if (opened == OpenVolumeResult::noEngine) return false;
  if (opened == OpenVolumeResult::openFailed) {
    AfxMessageBox(LoadResString(IDS_NO_DISK_ACCESS).c_str(), MB_ICONERROR, LoadResString(IDS_ERROR_CAPTION).c_str());
    return false;
  }
  m_pVolume->SetDeepScan(deep);
  // Cleared here, not by the worker: a stop asked for as soon as the scan
  // started would otherwise be wiped out and the wait for it end at once.
  m_scanStop = false;
  // Started suspended so that the worker, which clears m_pScanThread as its
  // last step, cannot end before the frame has stored it.
  CWinThread* thread = AfxBeginThread(&CMainFrame::ScanThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (thread == nullptr) {
    AfxMessageBox(LoadResString(IDS_CANNOT_OPEN_PARTITION).c_str(), MB_ICONERROR,
                  LoadResString(IDS_ERROR_CAPTION).c_str());
    return false;
  }
  m_pScanThread = thread;
  thread->ResumeThread();
  return true;
}

UINT CMainFrame::ScanThreadProc(void* parameter) {
  auto* frame = static_cast<CMainFrame*>(parameter);
  if (frame == nullptr) return 0;
  frame->ClearCatalogue();
  uint32_t result = frame->RunScan();
  // Once the lock is left the frame may be gone (a close waits for exactly
  // this): only the window handle is used after it, and posting to a window
  // that no longer exists does nothing.
  const HWND window = frame->m_hWnd;
  {
    CSectionLock lock(frame->m_scanThreadLock);
    frame->m_scanStop = false;
    frame->m_pScanThread = nullptr;
    // Wakes a stop loop at once, even when no message follows.
    if (frame->m_hScanWaitEvent != nullptr) ::SetEvent(frame->m_hScanWaitEvent);
  }
  ::PostMessageA(window, kScanFinishedMessage, 0, 0);
  return result;
}

uint32_t CMainFrame::RunScan() {
  if (m_pVolume == nullptr) return 0x85670A01;
  // These reach the windows through blocking sends, which the user-interface
  // thread serves.
  SetDeletedOnlyState(false);
  m_pDriveCombo->EnableWindow(false);
  // The user-interface thread leaves the tree alone while a scan runs, so the
  // worker can keep its own record of parents and images instead of asking.
  CMirroredTreeControl tree(&m_treeControl);
  // The engines report a position per record: the bar hears only the moves it shows.
  CProgressThrottle progress(&m_scanProgressTarget, [bar = ScanProgress()] { return ProgressBarWidth(bar); });
  ScanTargets targets = {&m_scanStop, &m_frameTarget, &m_folderMap, &tree,
                         &m_currentItem, &m_catalogueLock, &progress};
  uint32_t result = RunEngineScan(*m_pVolume, targets);
  progress.Flush();
  ::InvalidateRect(m_pTreeView->m_hWnd, nullptr, TRUE);
  m_pDriveCombo->EnableWindow(true);
  return result;
}

void CMainFrame::StopScan() {
  {
    CSectionLock lock(m_scanThreadLock);
    if (m_pScanThread.load() == nullptr) return;
    m_scanStop = true;
  }
  DispatchUntil([](CMainFrame* frame) { return !frame->m_scanStop.load(); }, m_hScanWaitEvent);
}

void CMainFrame::DispatchUntil(bool (*done)(CMainFrame*), HANDLE event) {
  CMainFrame* const frame = this;
  CNestedLoop loop(this);
  while (!done(frame)) {
    DWORD handles = event != nullptr ? 1 : 0;
    ::MsgWaitForMultipleObjects(handles, &event, FALSE, 100, QS_ALLINPUT);
    // Only fetch what is there: a fetch that waits could wait for good once
    // the worker has ended without a message following.
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
      if (done(frame)) return;
    }
  }
}

void CMainFrame::ClearCatalogue() { restavo::ClearCatalogue(m_folderMap); }

}  // namespace restavo
