// The main frame's side of a recovery run: starting it from a view, the stop
// command, and waiting for the worker.
#include "app/main_frame.h"
#include "resource.h"

namespace restavo {

void CMainFrame::StartTreeRecovery(CFilesTreeView*, HTREEITEM) {}

void CMainFrame::StartListRecovery(CFilesListView*) {}

void CMainFrame::OnStopRecovery() { StopRecovery(); }

void CMainFrame::StopRecovery() {
  if (!m_recovering.load()) return;
  m_recoverStop = true;
  m_wndToolBar.SendMessage(TB_ENABLEBUTTON, ID_STOP_RECOVERY, MAKELPARAM(FALSE, 0));
  DispatchUntil([](CMainFrame* frame) { return !frame->m_recovering.load(); }, this, m_hRecoverThread);
  m_wndToolBar.SendMessage(TB_ENABLEBUTTON, ID_STOP_RECOVERY, MAKELPARAM(TRUE, 0));
}

}  // namespace restavo
