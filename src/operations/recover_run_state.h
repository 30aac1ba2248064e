// What a recovery run remembers of the user's answers, and the steps that
// consult it: preparing the output folder of a folder's files under the run's
// "skip all" answer, the one question after the output failed, and the
// removal of folders the run made that nothing ended up in.
#pragma once

#include <cstddef>
#include <string>

namespace restavo {

struct CRecoverJob;

enum class FolderReady { kReady, kSkipped, kFailed };

// PrepareOutputPath on `path` (a buffer of `pathSize` bytes) with error
// messages on. A "skip all" answer is kept in the job for the rest of the
// run; once given, damaged components are skipped without asking. `job` may
// be null (nothing is remembered then).
FolderReady PrepareRunFolder(char* path, size_t pathSize, CRecoverJob* job);

// True once the user chose "skip all" for a damaged name in this run.
bool SkippingDamagedNames(const CRecoverJob* job);
void SkipDamagedNamesFromNowOn(CRecoverJob* job);

// The output could not be written. Asks once a run whether to go on; an
// answer to stop sets the job's stop flag and *cancel, as the stop command
// does. Without a job the run goes on.
void AfterOutputFailure(CRecoverJob* job, bool* cancel);

// Removes `folder` when this run made it and it stands empty (the files
// meant for it were skipped or failed). True when it was removed.
bool RemoveIfMadeAndEmpty(const std::string& folder);

}  // namespace restavo
