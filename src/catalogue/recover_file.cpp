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
#include <vector>

#include "catalogue/file_entry.h"
#include "catalogue/folder_entry.h"
#include "operations/recover_job.h"
#include "output/damaged_name.h"
#include "output/output_path.h"
#include "platform/critical_section.h"
#include "platform/message_target.h"
#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/user_prompt.h"
#include "volume/disk_volume.h"

namespace restavo {

namespace {

bool StopRequested(const CRecoverJob* job) {
  return job != nullptr && job->m_pStop != nullptr && job->m_pStop->load();
}

void ShowCannotRecover(const std::string& name) {
  const std::string text = FormatResString(IDS_CANNOT_RECOVER, name.c_str());
  UserPrompt().ShowMessage(text.c_str(), nullptr, MB_OK | MB_ICONERROR);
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

}  // namespace

bool CFileEntry::RecoverFile(const char* folderPath, CDiskVolume* volume, bool recoverStreams, bool* cancel,
                             CRecoverJob* job) const {
  if (m_name.empty()) return false;
  if (folderPath == nullptr || volume == nullptr) return false;

  // The catalogue keeps the damaged name; only the output gets the new one.
  std::string outputName = m_name;
  if (IsDamagedName(m_name)) {
    char newName[MAX_PATH + 1] = {};
    const int answer = UserPrompt().AskDamagedName(m_name.c_str(), newName, sizeof(newName));
    if (answer == kDamagedNameSkipAll) {
      if (cancel != nullptr) *cancel = true;
      return true;
    }
    if (answer != kDamagedNameRename) return true;
    newName[sizeof(newName) - 1] = '\0';
    outputName = newName;
    // Whatever answered, a name that would leave the folder is not written.
    if (!IsUsableName(outputName)) return true;
  }

  const std::string outputPath = std::string(folderPath) + outputName;
  const bool existed = platform::GetAttributes(outputPath.c_str()) != platform::kInvalidFileAttributes;
  if (existed) {
    const std::string question = FormatResString(IDS_FILE_EXISTS, outputPath.c_str());
    if (UserPrompt().ShowMessage(question.c_str(), nullptr, MB_YESNO) != IDYES) return true;
  }

  if (StopRequested(job)) {
    if (cancel != nullptr) *cancel = true;
    return true;
  }
  if (job != nullptr && job->m_pFrame != nullptr)
    job->m_pFrame->Send(UM_RECOVER_STATUS, reinterpret_cast<WPARAM>(outputName.c_str()), 0);

  // Natively streams are files of their own; those already there are not ours to remove.
  const std::vector<std::string> streamsBefore =
      recoverStreams && !existed ? platform::StreamFilesOf(outputPath.c_str()) : std::vector<std::string>();
  const bool result = volume->Recover(static_cast<uint32_t>(m_reference), static_cast<uint32_t>(m_reference >> 32),
                                      static_cast<uint32_t>(m_size), static_cast<uint32_t>(m_size >> 32),
                                      outputPath.c_str(), recoverStreams, job);
  if (result) {
    // Times that cannot be set do not undo the recovery.
    std::vector<std::string> written{outputPath};
    if (recoverStreams) {
      const std::vector<std::string> streams = platform::StreamFilesOf(outputPath.c_str());
      written.insert(written.end(), streams.begin(), streams.end());
    }
    for (const std::string& path : written) {
      const platform::OutputFile file = platform::OpenExistingForWrite(path.c_str());
      if (file == platform::kNoFile) continue;
      platform::SetOutputFileTimes(file, &m_creationTime, &m_modificationTime);
      platform::CloseOutput(file);
    }
  } else if (recoverStreams && platform::GetAttributes(outputPath.c_str()) == platform::kInvalidFileAttributes) {
    // The engine took its output back (a stream failed). On Windows the file's
    // streams went with it; natively they are files of their own, and those
    // this copy made go too. A failed copy otherwise keeps what it wrote: the
    // bytes before a bad cluster are often what the user came for, and the
    // failure has been reported.
    for (const std::string& stream : platform::StreamFilesOf(outputPath.c_str()))
      if (std::find(streamsBefore.begin(), streamsBefore.end(), stream) == streamsBefore.end())
        platform::DeleteOutputFile(stream.c_str());
  }
  return result;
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
    ShowCannotRecover(file.m_name);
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
  for (size_t index = 0;; ++index) {
    if (StopRequested(job)) {
      *cancel = true;
      return true;
    }
    bool isDeleted = false;
    if (!ReadFileAt(*this, index, catalogueLock, deleted, &file, &isDeleted)) break;
    if (!isDeleted) continue;

    // The output folder is made only once there is something to put in it.
    if (!prepared) {
      bool skip = false;
      if (!PrepareOutputPath(folderPath, folderPathSize, true, &skip, cancel)) return false;
      if (skip || *cancel) return true;
      prepared = true;
    }
    if (!file.RecoverFile(folderPath, volume, recoverStreams, cancel, job)) {
      ShowCannotRecover(file.m_name);
      return false;
    }
    if (*cancel) return true;
  }
  return true;
}

}  // namespace restavo
