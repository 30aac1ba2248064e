// The record one recovery run hands from the user-interface thread to its
// worker, and that every layer below receives: the stop request, the progress
// bar and the main frame, without knowing the user interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_target.h"
#include "platform/tree_control.h"
#include "volume/disk_volume.h"

namespace restavo {

// Why a file could not be recovered.
enum class FileFailure {
  kNone,
  kVolume,              // the volume could not be read (what was read may stand)
  kOutput,              // the output could not be written: full, refused, or its folder not made
  kFirstClusterReused,  // a deleted FAT file whose first cluster another file now uses
};

struct CRecoverJob {
  // One selected row of a list run: a folder row gives {its tree item, null},
  // a file row {the file's m_id, a heap copy of its name}.
  struct Selection {
    uintptr_t id;
    char* name;
  };

  CRecoverJob();
  ~CRecoverJob();  // frees the selection's names
  CRecoverJob(const CRecoverJob&) = delete;
  CRecoverJob& operator=(const CRecoverJob&) = delete;

  StopFlag* m_pStop;            // the main frame's m_recoverStop
  std::atomic<bool>* m_pRunning;  // the main frame's m_recovering; cleared by the worker
  CMessageTarget* m_pProgress;  // the recovery progress bar
  CMessageTarget* m_pFrame;     // receives UM_RECOVER_STATUS
  int32_t m_sourceFsType;
  char m_sourceDrive;
  void* m_pView;                // the view that started the run
  bool m_recoverStreams;
  char m_outputPath[1027];      // the prepared output folder, ending in a backslash
  TreeItem m_treeItem;          // tree run: the folder item; list run: 0
  uint32_t m_folderId;          // list run: the folder the list shows; tree run: 0
  std::vector<Selection> m_selection;
  // Set by the recovery step for the file being written: the engine gives a
  // copy that completed these times on its own handle before closing it
  // (null: the times stay as written).
  const FILETIME* m_pOutputCreation = nullptr;
  const FILETIME* m_pOutputModification = nullptr;
  bool m_outputTimesSet = false;  // the engine did so
  // The named streams the engine made for the file being written ("file:name"
  // each, only those it created): natively separate files that go with it.
  std::vector<std::string> m_outputStreams;
  // Set by the recovery step for the file being written: it is deleted (by
  // its own entry or with its folder), so a FAT engine must not follow the
  // allocation table, which then describes other files.
  bool m_fileDeleted = false;
  // Set by the FAT engine: the deleted file's first cluster belongs to
  // another file now, so nothing was written.
  bool m_firstClusterReused = false;
  // Why the last file the recovery step settled failed.
  FileFailure m_lastFailure = FileFailure::kNone;

  // Run-wide answers. The user chose "skip all" for a damaged name: every
  // later damaged name is skipped without asking, everything else is still
  // recovered.
  bool m_skipDamagedNames = false;
  // The output could not be written once and the user was asked whether to
  // go on; the question is not asked again in this run.
  bool m_outputFailureAsked = false;

  // Set by the engine for the file being written: some of the clusters it
  // wrote are in use by another file now (a deleted file's reused clusters).
  bool m_wroteInUseClusters = false;
  // Files kept in the output with such clusters, counted by the recovery step.
  unsigned m_inUseClusterFiles = 0;
};

// Whether the run was asked to stop (no job or no flag: never).
inline bool StopRequested(const CRecoverJob* job) {
  return job != nullptr && job->m_pStop != nullptr && job->m_pStop->load();
}

// A progress message to the run's bar, when the run has one.
inline void SendProgress(CRecoverJob* job, UINT message, WPARAM wParam, LPARAM lParam) {
  if (job != nullptr && job->m_pProgress != nullptr) job->m_pProgress->Send(message, wParam, lParam);
}

}  // namespace restavo
