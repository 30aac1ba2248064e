// The per-file recovery step and the two folder loops around it. They run on
// the recovery worker thread; the questions and messages they show block it
// until the user answers.
//
// A recovery may be started while a scan is still appending to the folders.
// The loops therefore walk a folder's files by index (a scan only appends, so
// an index stays valid) and, when the caller hands them the catalogue lock,
// read each record under it and copy what they need; the lock is released
// around RecoverFile, whose questions must not wait on a lock that the
// user-interface thread takes to draw the file list.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/file_entry.h"
#include "catalogue/folder_entry.h"
#include "operations/recover_job.h"
#include "operations/recover_run_state.h"
#include "output/damaged_name.h"
#include "output/output_path.h"
#include "output/output_record.h"
#include "output/staged_output.h"
#include "platform/critical_section.h"
#include "platform/message_target.h"
#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/same_file.h"
#include "platform/user_prompt.h"
#include "volume/disk_volume.h"

namespace restavo {

namespace {

// For an engine that could not set the times on its own handle. Times that
// cannot be set do not undo the recovery.
void SetTimesByPath(const std::string& path, const std::vector<std::string>& streams, const FILETIME* creation,
                    const FILETIME* modification) {
  std::vector<std::string> written{path};
  if (platform::kStreamsAreSeparateFiles) written.insert(written.end(), streams.begin(), streams.end());
  for (const std::string& each : written) {
    const platform::OutputFile file = platform::OpenExistingForWrite(each.c_str());
    if (file == platform::kNoFile) continue;
    platform::SetOutputFileTimes(file, creation, modification);
    platform::CloseOutput(file);
  }
}

// The file's own failure message: why, when the reason is the file's own
// (its first cluster went to another file), else that it cannot be recovered.
void ShowCannotRecover(const std::string& name, const CRecoverJob* job) {
  const bool reused = job != nullptr && job->m_lastFailure == FileFailure::kFirstClusterReused;
  const std::string text = FormatResString(reused ? IDS_FIRST_CLUSTER_REUSED : IDS_CANNOT_RECOVER, name.c_str());
  UserPrompt().ShowMessage(text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

// A failed file is told about; the loop then goes on with the next file,
// unless the output failed and the user chose to stop.
void TellFailed(const std::string& name, CRecoverJob* job, bool* cancel) {
  ShowCannotRecover(name, job);
  if (job != nullptr && job->m_lastFailure == FileFailure::kOutput) AfterOutputFailure(job, cancel);
}

// Copies file `index` of `folder` into `out` when `wanted` accepts it. False
// once the index is past the end. The record is read under `lock` if given.
template <typename Accept>
bool ReadFileAt(const CFolderEntry& folder, size_t index, CCriticalSection* lock, Accept wanted,
                CFileEntry* out, bool* accepted) {
  if (lock != nullptr) lock->Lock();
  const bool inRange = index < folder.m_files.size();
  *accepted = inRange && wanted(folder.m_files[index]);
  if (*accepted) *out = folder.m_files[index];
  if (lock != nullptr) lock->Unlock();
  return inRange;
}

// Tells the run's record (if any) what now stands in the output: the file
// and, natively, the files of its streams under their final names.
void NoteWritten(COutputRecord* record, const CStagedOutput& staged, const std::string& finalPath,
                 const std::vector<std::string>& streams) {
  if (record == nullptr) return;
  record->Written(finalPath);
  if (!platform::kStreamsAreSeparateFiles) return;
  for (const std::string& stream : streams) {
    const std::string path = staged.StreamFinalPath(finalPath, stream);
    if (!path.empty()) record->Written(path);
  }
}

// The deleted files of `folder` from `index` on.
unsigned CountDeletedFrom(const CFolderEntry& folder, size_t index, CCriticalSection* lock) {
  const auto deleted = [](const CFileEntry& file) { return file.m_deleted; };
  CFileEntry file(0, 0, 0, nullptr, 0, 0);
  unsigned count = 0;
  bool isDeleted = false;
  for (; ReadFileAt(folder, index, lock, deleted, &file, &isDeleted); ++index)
    if (isDeleted) ++count;
  return count;
}

}  // namespace

bool CFileEntry::RecoverFile(const char* folderPath, CDiskVolume* volume, bool recoverStreams, bool* cancel,
                             CRecoverJob* job) const {
  CRecoverJob localJob;
  CRecoverJob* const engineJob = job != nullptr ? job : &localJob;
  engineJob->m_lastFailure = FileFailure::kNone;
  CUserPrompt& prompt = UserPrompt();
  const std::string given = std::string(folderPath != nullptr ? folderPath : "") + m_name;
  if (m_name.empty() || folderPath == nullptr || volume == nullptr) {
    engineJob->m_lastFailure = FileFailure::kVolume;
    prompt.FileSettled(given.c_str(), "", FileOutcome::kFailed, 0);
    return false;
  }

  // The catalogue keeps the damaged name; only the output gets the new one.
  // After "skip all" no damaged name is asked about again in this run.
  std::string outputName = m_name;
  if (IsDamagedName(m_name)) {
    char newName[MAX_PATH + 1] = {};
    const int answer = SkippingDamagedNames(engineJob)
                           ? kDamagedNameSkip
                           : prompt.AskDamagedName(m_name.c_str(), newName, sizeof(newName));
    if (answer == kDamagedNameSkipAll) SkipDamagedNamesFromNowOn(engineJob);
    newName[sizeof(newName) - 1] = '\0';
    // Whatever answered, a name that would leave the folder is not written.
    if (answer != kDamagedNameRename || !IsUsableName(newName)) {
      prompt.FileSettled(given.c_str(), "", FileOutcome::kNameSkipped, 0);
      return true;
    }
    outputName = newName;
  }

  const std::string outputPath = std::string(folderPath) + outputName;
  std::string finalPath = outputPath;
  COutputRecord* const record = COutputRecord::Current();
  const bool existed = !(record != nullptr && record->KnownAbsent(outputPath)) &&
                       platform::GetAttributes(outputPath.c_str()) != platform::kInvalidFileAttributes;
  if (existed) {
    // The image being read is never written: the copy goes beside it under a
    // numbered name, whatever the answer to overwriting would have been.
    const ExistingFileAnswer answer = platform::IsRegisteredImageFile(outputPath)
                                          ? ExistingFileAnswer::kNumbered
                                          : prompt.AskExistingFile(outputPath.c_str());
    if (answer == ExistingFileAnswer::kSkip) {
      prompt.FileSettled(outputPath.c_str(), outputPath.c_str(), FileOutcome::kSkipped, 0);
      return true;
    }
    if (answer == ExistingFileAnswer::kNumbered && !FirstFreeNumberedPath(outputPath, &finalPath)) {
      engineJob->m_lastFailure = FileFailure::kOutput;
      prompt.FileSettled(outputPath.c_str(), "", FileOutcome::kFailed, 0);
      return false;
    }
  }

  if (StopRequested(job)) {
    if (cancel != nullptr) *cancel = true;
    return true;
  }
  if (job != nullptr && job->m_pFrame != nullptr)
    job->m_pFrame->Send(UM_RECOVER_STATUS, reinterpret_cast<WPARAM>(outputName.c_str()), 0);

  // The engine sets the times on its own handle once the copy is complete.
  engineJob->m_fileDeleted = m_deleted;
  engineJob->m_firstClusterReused = false;
  engineJob->m_pOutputCreation = &m_creationTime;
  engineJob->m_pOutputModification = &m_modificationTime;
  engineJob->m_outputTimesSet = false;
  engineJob->m_outputStreams.clear();
  engineJob->m_wroteInUseClusters = false;
  // Only a file that replaces another goes through a temporary name.
  CStagedOutput staged(finalPath, existed && finalPath == outputPath ? CStagedOutput::Mode::kStaged
                                                                     : CStagedOutput::Mode::kInPlace);
  prompt.FileStarting(finalPath.c_str(), m_size);
  platform::ResetOutputError();
  const bool result = volume->Recover(static_cast<uint32_t>(m_reference), static_cast<uint32_t>(m_reference >> 32),
                                      static_cast<uint32_t>(m_size), static_cast<uint32_t>(m_size >> 32),
                                      staged.Path().c_str(), recoverStreams, engineJob);
  const DWORD outputError = platform::LastOutputError();
  const std::vector<std::string> streams = std::move(engineJob->m_outputStreams);
  engineJob->m_outputStreams.clear();
  engineJob->m_pOutputCreation = nullptr;
  engineJob->m_pOutputModification = nullptr;

  // A stopped copy may have ended anywhere: none of it is kept, and a later
  // run writes the file whole.
  if (StopRequested(job)) {
    staged.Discard(streams);
    if (cancel != nullptr) *cancel = true;
    prompt.FileSettled(outputPath.c_str(), "", FileOutcome::kInterrupted, 0);
    return true;
  }
  // Another file's data is never passed off as this one.
  if (!result && engineJob->m_firstClusterReused) {
    staged.Discard(streams);
    engineJob->m_lastFailure = FileFailure::kFirstClusterReused;
    prompt.FileSettled(outputPath.c_str(), "", FileOutcome::kFirstClusterReused, 0);
    return false;
  }
  if (result) {
    if (!engineJob->m_outputTimesSet) SetTimesByPath(staged.Path(), streams, &m_creationTime, &m_modificationTime);
    if (!staged.Commit(finalPath, streams)) {
      const DWORD renameError = platform::LastOutputError();
      staged.Discard(streams);
      engineJob->m_lastFailure = FileFailure::kOutput;
      prompt.FileSettled(outputPath.c_str(), "", FileOutcome::kFailed, renameError);
      return false;
    }
    // Windows gives a file that takes the name of one just replaced that
    // file's creation time (name tunnelling): the times are set once more.
    if (existed && finalPath == outputPath && platform::kNameTunnelling)
      SetTimesByPath(finalPath, {}, &m_creationTime, &m_modificationTime);
    NoteWritten(record, staged, finalPath, streams);
    if (engineJob->m_wroteInUseClusters) ++engineJob->m_inUseClusterFiles;
    prompt.FileSettled(outputPath.c_str(), finalPath.c_str(), FileOutcome::kRecovered, 0);
    return true;
  }
  // The volume failed part way (a bad cluster): the bytes before it are often
  // what the user came for, so they are kept under the final name. A failed
  // output (a full disk), or an engine that took its output back, keeps nothing.
  if (outputError == 0 && platform::GetAttributes(staged.Path().c_str()) != platform::kInvalidFileAttributes &&
      staged.Commit(finalPath, streams)) {
    NoteWritten(record, staged, finalPath, streams);
    engineJob->m_lastFailure = FileFailure::kVolume;
    if (engineJob->m_wroteInUseClusters) ++engineJob->m_inUseClusterFiles;
    prompt.FileSettled(outputPath.c_str(), finalPath.c_str(), FileOutcome::kIncomplete, 0);
    return false;
  }
  staged.Discard(streams);
  engineJob->m_lastFailure = outputError != 0 ? FileFailure::kOutput : FileFailure::kVolume;
  prompt.FileSettled(outputPath.c_str(), "", FileOutcome::kFailed, outputError);
  return false;
}

bool CFolderEntry::RecoverFileById(uint32_t id, const char* name, const char* folderPath, CDiskVolume* volume,
                                   bool recoverStreams, bool* cancel, CRecoverJob* job,
                                   CCriticalSection* catalogueLock) {
  if (name == nullptr) return true;
  const auto matches = [id, name](const CFileEntry& file) { return file.m_id == id && file.m_name == name; };
  CFileEntry file(0, 0, 0, nullptr, 0, 0);
  for (size_t index = 0;; ++index) {
    if (StopRequested(job)) {
      if (cancel != nullptr) *cancel = true;
      return true;
    }
    bool found = false;
    if (!ReadFileAt(*this, index, catalogueLock, matches, &file, &found)) break;
    if (!found) continue;
    if (file.RecoverFile(folderPath, volume, recoverStreams, cancel, job)) return true;
    TellFailed(file.m_name, job, cancel);
    return false;
  }
  return true;
}

bool CFolderEntry::RecoverDeletedFiles(char* folderPath, size_t folderPathSize, CDiskVolume* volume,
                                       bool recoverStreams, bool* cancel, CRecoverJob* job,
                                       CCriticalSection* catalogueLock) {
  bool localCancel = false;
  if (cancel == nullptr) cancel = &localCancel;
  const auto deleted = [](const CFileEntry& file) { return file.m_deleted; };
  CFileEntry file(0, 0, 0, nullptr, 0, 0);
  bool prepared = false;
  bool result = true;
  for (size_t index = 0;; ++index) {
    if (StopRequested(job)) {
      *cancel = true;
      return result;
    }
    bool isDeleted = false;
    if (!ReadFileAt(*this, index, catalogueLock, deleted, &file, &isDeleted)) break;
    if (!isDeleted) continue;

    // The output folder is made only once there is something to put in it.
    if (!prepared) {
      const FolderReady ready = PrepareRunFolder(folderPath, folderPathSize, job);
      if (ready != FolderReady::kReady) {
        const bool failed = ready == FolderReady::kFailed;
        UserPrompt().FilesPassedOver(CountDeletedFrom(*this, index, catalogueLock),
                                     failed ? FileOutcome::kFailed : FileOutcome::kNameSkipped);
        if (failed) AfterOutputFailure(job, cancel);
        return !failed;
      }
      prepared = true;
    }
    // A failed file does not end the folder: the files after it are still wanted.
    if (!file.RecoverFile(folderPath, volume, recoverStreams, cancel, job)) {
      TellFailed(file.m_name, job, cancel);
      result = false;
    }
    if (*cancel) return result;
  }
  return result;
}

}  // namespace restavo
