/*
 * Keeps a recovery run's remembered answers in CRecoverJob. PrepareRunFolder feeds the job's "skip
 * all" state to PrepareOutputPath and stores a new one. AfterOutputFailure asks its question at
 * most once per job, and RemoveIfMadeAndEmpty removes folders the current output record says this
 * run made.
 */
#include "operations/recover_run_state.h"

#include "operations/recover_job.h"
#include "output/output_path.h"
#include "output/output_record.h"
#include "platform/output_fs.h"
#include "platform/user_prompt.h"

namespace restavo {

FolderReady PrepareRunFolder(char* path, size_t pathSize, CRecoverJob* job) {
  bool skip = false;
  const bool wasSkipping = SkippingDamagedNames(job);
  // Starting as true makes PrepareOutputPath skip damaged components silently. A "skip all" newly
  // chosen returns kSkipped even when skip stays false.
  bool skipAll = wasSkipping;
  if (!PrepareOutputPath(path, pathSize, true, &skip, &skipAll)) return FolderReady::kFailed;
  if (skipAll && !wasSkipping) {
    SkipDamagedNamesFromNowOn(job);
    return FolderReady::kSkipped;
  }
  return skip ? FolderReady::kSkipped : FolderReady::kReady;
}

bool SkippingDamagedNames(const CRecoverJob* job) { return job != nullptr && job->m_skipDamagedNames; }

void SkipDamagedNamesFromNowOn(CRecoverJob* job) {
  if (job != nullptr) job->m_skipDamagedNames = true;
}

void AfterOutputFailure(CRecoverJob* job, bool* cancel) {
  if (job == nullptr || job->m_outputFailureAsked) return;
  // Set before asking, so no later failure in this run asks again, whatever the answer.
  job->m_outputFailureAsked = true;
  if (UserPrompt().AskGoOnAfterOutputFailure()) return;
  if (job->m_pStop != nullptr) job->m_pStop->store(true);
  if (cancel != nullptr) *cancel = true;
}

bool RemoveIfMadeAndEmpty(const std::string& folder) {
  COutputRecord* record = COutputRecord::Current();
  if (record == nullptr || folder.empty() || !record->MadeFolder(folder)) return false;
  // Trailing separators are trimmed, keeping at least one character, and the trimmed form is what
  // is removed and recorded.
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  // Removing a folder fails unless it is empty: nothing written is lost.
  if (!platform::RemoveFolder(path.c_str())) return false;
  record->Removed(path);
  return true;
}

}  // namespace restavo
