// The main frame's recovery run: the options, the prepared output folder and
// the job for a run from the file list or the folder tree, the worker that
// copies the files out on its own volume object, and the stop command.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/files_list_view.h"
#include "app/file_list_item.h"
#include "app/files_tree_view.h"
#include "app/app_strings.h"
#include "app/main_frame.h"
#include "app/recover_dialog.h"
#include "catalogue/folder_entry.h"
#include "operations/recover_folder.h"
#include "operations/recover_job.h"
#include "operations/recover_run.h"
#include "operations/scan_run.h"
#include "output/output_path.h"
#include "output/output_record.h"
#include "platform/progress_throttle.h"
#include "platform/resource_strings.h"
#include "resource.h"
#include "settings/application_settings.h"
#include "winlib/progress_ctrl.h"
#include "winlib/win_app.h"

namespace restavo {

namespace {

// What a worker gets besides the job: the frame's tree and catalogue.
struct RecoverRun {
  std::unique_ptr<CRecoverJob> job;
  CMainFrame* frame;
  CTreeControl* tree;
  CFolderMap* folders;
  // What the run copies once its volume is open.
  void (*recover)(RecoverRun& run, CDiskVolume* volume);
};

std::string ItemPath(CTreeControl& tree, HTREEITEM item) {
  return item != nullptr ? GetItemPath(tree, reinterpret_cast<TreeItem>(item)) : std::string();
}

// The end of every run: the frame learns the run is over.
void FinishRun(RecoverRun& run) {
  run.job->m_pRunning->store(false);
  run.job->m_pProgress->Send(PBM_SETPOS, 0, 0);
  run.job->m_pFrame->Send(UM_RECOVER_STATUS, 0, 0);
}

// The catalogue as a run reads it.
RecoverRunCatalogue Catalogue(RecoverRun& run) {
  return {run.tree, run.folders, run.frame->CatalogueLock()};
}

// A list run: the selected rows in row order, folders as their deleted files
// and subfolders, files whether deleted or not. The output folder was made
// ready with the structure already in it.
void RecoverSelection(RecoverRun& run, CDiskVolume* volume) {
  CRecoverJob& job = *run.job;
  std::vector<RecoverTarget> targets;
  for (const CRecoverJob::Selection& entry : job.m_selection) {
    targets.push_back(entry.name == nullptr
                          ? RecoverTarget::Folder(static_cast<TreeItem>(entry.id))
                          : RecoverTarget::File(0, job.m_folderId, static_cast<uint32_t>(entry.id), entry.name));
  }
  RunRecovery(Catalogue(run), volume, job, job.m_outputPath, false, targets, nullptr);
}

// A tree run: the selected folder and everything below it.
void RecoverTreeFolder(RecoverRun& run, CDiskVolume* volume) {
  CRecoverJob& job = *run.job;
  RunRecovery(Catalogue(run), volume, job, job.m_outputPath, false, {RecoverTarget::Folder(job.m_treeItem)}, nullptr);
}

// The worker of either run: its own volume object for the scanned drive, the
// run's walk when that opens, then the end the frame is told of.
UINT RecoverRunProc(void* parameter) {
  std::unique_ptr<RecoverRun> run(static_cast<RecoverRun*>(parameter));
  CRecoverJob& job = *run->job;
  if (job.m_pView == nullptr) return 0;
  {
    CDiskVolume* opened = nullptr;
    const OpenVolumeResult result = MakeAndOpenVolume(job.m_sourceFsType, job.m_sourceDrive, &opened);
    std::unique_ptr<CDiskVolume> volume(opened);
    // What the run creates in the output answers the existence questions there.
    COutputRecord outputRecord;
    COutputRecordScope recordScope(&outputRecord);
    // The engines report a position per cluster: the bar hears only the moves it shows.
    CProgressThrottle progress(job.m_pProgress,
                               [bar = run->frame->RecoverProgress()] { return ProgressBarWidth(bar); });
    job.m_pProgress = &progress;
    if (result == OpenVolumeResult::opened) run->recover(*run, volume.get());
    progress.Flush();
    job.m_pProgress = progress.Bar();
  }  // the volume is closed before the run is reported over
  FinishRun(*run);
  return 1;
}

}  // namespace

// Options, output folder and flags; null when the run does not start.
std::unique_ptr<CRecoverJob> CMainFrame::PrepareRecovery(void* view, HTREEITEM structureItem) {
  CRecoverDialog options(m_openDriveLetter);
  {
    CNestedLoop loop(this);
    if (options.DoModal() != IDOK) return nullptr;
  }
  std::string path = CRecoverDialog::NormalizedFolder(options.m_outputFolder);
  if (options.m_saveStructure == 1) path += ItemPath(m_treeControl, structureItem);

  char prepared[kOutputPathSize] = "";
  if (path.size() >= sizeof(prepared) || path.size() > kMaxFolderPath) {
    AfxMessageBox(LoadResString(IDS_OUTPUT_PATH_TOO_LONG).c_str(), MB_ICONERROR | MB_OK);
    return nullptr;
  }
  std::memcpy(prepared, path.c_str(), path.size() + 1);
  bool skip = false, skipAll = false;
  if (!PrepareOutputPath(prepared, sizeof(prepared), true, &skip, &skipAll) || skip || skipAll) return nullptr;

  m_recoverStop = false;
  m_recovering = true;
  auto job = std::make_unique<CRecoverJob>();
  job->m_pStop = &m_recoverStop;
  job->m_pRunning = &m_recovering;
  job->m_pProgress = &m_recoverProgressTarget;
  job->m_pFrame = &m_frameTarget;
  job->m_sourceFsType = m_openFsType;
  job->m_sourceDrive = m_openDriveLetter;
  job->m_pView = view;
  job->m_recoverStreams = options.m_recoverStreams == 1;
  std::strncpy(job->m_outputPath, prepared, sizeof(job->m_outputPath) - 1);
  job->m_outputPath[sizeof(job->m_outputPath) - 1] = '\0';
  return job;
}

void CMainFrame::StartRecoveryWorker(std::unique_ptr<CRecoverJob> job, bool listRun) {
  auto* run = new RecoverRun{std::move(job), this, &m_treeControl, &m_folderMap,
                             listRun ? &RecoverSelection : &RecoverTreeFolder};
  CWinThread* thread = AfxBeginThread(&RecoverRunProc, run, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (thread == nullptr) {
    // Nothing runs: the flags go back and the job is freed.
    delete run;
    m_recovering = false;
    return;
  }
  if (m_hRecoverThread != nullptr) ::CloseHandle(m_hRecoverThread);
  m_hRecoverThread = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), thread->m_hThread, ::GetCurrentProcess(), &m_hRecoverThread, SYNCHRONIZE,
                    FALSE, 0);
  thread->ResumeThread();
}

void CMainFrame::StartTreeRecovery(CFilesTreeView* view, HTREEITEM item) {
  if (item == nullptr || IsRecovering()) return;
  if (IsScanning()) {
    ShowRecoverAfterScan();
    return;
  }
  std::unique_ptr<CRecoverJob> job = PrepareRecovery(view, view->GetTreeCtrl().GetParentItem(item));
  if (job == nullptr) return;
  job->m_treeItem = reinterpret_cast<TreeItem>(item);
  job->m_folderId = 0;
  StartRecoveryWorker(std::move(job), false);
}

namespace {

// A selected row as the catalogue knows it: a folder by its tree item, a
// file by its identifier and name.
struct SelectedEntry {
  uintptr_t id;
  bool folder;
  std::string name;
};

// The selected rows in row order, taken before anything can change the list.
std::vector<SelectedEntry> SelectedEntries(CFilesListView* view) {
  std::vector<SelectedEntry> entries;
  CCoolListCtrl& list = view->ListCtrl();
  for (int index = ListView_GetNextItem(view->m_hWnd, -1, LVNI_SELECTED); index >= 0;
       index = ListView_GetNextItem(view->m_hWnd, index, LVNI_SELECTED)) {
    const auto* row = static_cast<const CFileListItem*>(list.GetItemObject(index));
    if (row == nullptr) continue;
    entries.push_back({row->m_data, row->IsFolder(), row->IsFolder() ? std::string() : row->m_name});
  }
  return entries;
}

}  // namespace

void CMainFrame::StartListRecovery(CFilesListView* view) {
  if (IsRecovering()) return;
  if (IsScanning()) {
    ShowRecoverAfterScan();
    return;
  }
  HTREEITEM shown = reinterpret_cast<HTREEITEM>(m_currentItem.load());
  if (shown == nullptr || view->ShownItem() == nullptr || m_pTreeView == nullptr) return;
  // The rows are read now: the options dialog runs a message loop, and rows
  // are indexes that whatever it dispatches may shift.
  const std::vector<SelectedEntry> selected = SelectedEntries(view);
  if (selected.empty()) return;
  LPARAM folderData = 0;
  m_pTreeView->GetTreeCtrl().GetItem(view->ShownItem(), nullptr, nullptr, &folderData);
  std::unique_ptr<CRecoverJob> job = PrepareRecovery(view, view->ShownItem());
  if (job == nullptr) return;
  job->m_treeItem = 0;
  job->m_folderId = static_cast<uint32_t>(folderData);
  for (const SelectedEntry& entry : selected) {
    if (entry.folder) {
      job->m_selection.push_back({entry.id, nullptr});
    } else {
      char* name = new char[entry.name.size() + 1];
      std::memcpy(name, entry.name.c_str(), entry.name.size() + 1);
      job->m_selection.push_back({entry.id, name});
    }
  }
  StartRecoveryWorker(std::move(job), true);
}

void CMainFrame::OnStopRecovery() { StopRecovery(); }

void CMainFrame::WaitForRecoveryWorker() {
  if (m_hRecoverThread == nullptr) return;
  DispatchUntil([](CMainFrame* frame) { return ::WaitForSingleObject(frame->m_hRecoverThread, 0) != WAIT_TIMEOUT; },
                m_hRecoverThread);
}

void CMainFrame::StopRecovery() {
  if (!m_recovering.load()) return;
  m_recoverStop = true;
  m_wndToolBar.SendMessage(TB_ENABLEBUTTON, ID_STOP_RECOVERY, MAKELPARAM(FALSE, 0));
  DispatchUntil([](CMainFrame* frame) { return !frame->m_recovering.load(); }, m_hRecoverThread);
  m_wndToolBar.SendMessage(TB_ENABLEBUTTON, ID_STOP_RECOVERY, MAKELPARAM(TRUE, 0));
  // The rules have the last word: no run, so the stop button goes grey again.
  UpdateControlBars();
}

}  // namespace restavo
