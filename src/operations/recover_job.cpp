/*
 * Starts a job with its pointers null, no tree item or folder, and an empty output path;
 * destruction frees each selection's name with delete[].
 */
#include "operations/recover_job.h"

namespace restavo {

CRecoverJob::CRecoverJob()
    : m_pStop(nullptr),
      m_pRunning(nullptr),
      m_pProgress(nullptr),
      m_pFrame(nullptr),
      m_sourceFsType(kFsNone),
      m_sourceDrive(0),
      m_pView(nullptr),
      m_recoverStreams(false),
      m_outputPath{},
      m_treeItem(0),
      m_folderId(0) {}

CRecoverJob::~CRecoverJob() {
  for (Selection& selected : m_selection) delete[] selected.name;
}

}  // namespace restavo
