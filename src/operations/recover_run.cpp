#include "operations/recover_run.h"

#include <algorithm>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "operations/recover_folder.h"
#include "operations/recover_job.h"
#include "operations/recover_run_state.h"
#include "output/output_path.h"
#include "platform/user_prompt.h"

namespace restavo {

RecoverTarget RecoverTarget::Folder(TreeItem item) {
  RecoverTarget target;
  target.item = item;
  return target;
}

RecoverTarget RecoverTarget::File(TreeItem folderItem, uint32_t folderId, uint32_t fileId, const std::string& name) {
  RecoverTarget target;
  target.file = true;
  target.item = folderItem;
  target.folderId = folderId;
  target.fileId = fileId;
  target.name = name;
  return target;
}

namespace {

// The output folder of a target: the base, and with the structure kept the
// path of the folder it lies in (a folder's own name is added by the folder
// recovery itself).
std::string TargetFolder(CTreeControl& tree, const RecoverTarget& target, const std::string& outputBase,
                         bool keepStructure) {
  std::string folder = outputBase;
  if (!keepStructure) return folder;
  const TreeItem above = target.file ? target.item : (target.item != 0 ? tree.GetParent(target.item) : 0);
  if (above != 0) folder += GetItemPath(tree, above);
  return folder;
}

// One target into its output folder, which is made ready first; the folder
// as it was repaired goes to *prepared.
TargetOutcome RecoverTargetInto(const RecoverRunCatalogue& catalogue, CDiskVolume* volume, CRecoverJob& job,
                                const RecoverTarget& target, const std::string& folder, bool* cancel,
                                std::string* prepared) {
  *prepared = folder;
  CFolderEntry* fileFolder = target.file ? catalogue.folders->Find(target.folderId) : nullptr;
  if (target.file && fileFolder == nullptr) return TargetOutcome::kNoFolder;

  std::vector<char> buffer(kOutputPathSize, '\0');
  if (folder.size() + 1 > buffer.size()) return TargetOutcome::kPathTooLong;
  std::copy(folder.begin(), folder.end(), buffer.begin());
  UserPrompt().OutputFolderChosen(folder.c_str());
  const FolderReady ready = PrepareRunFolder(buffer.data(), buffer.size(), &job);
  *prepared = buffer.data();
  if (ready == FolderReady::kFailed) return TargetOutcome::kFolderFailed;
  if (ready == FolderReady::kSkipped) return TargetOutcome::kFolderSkipped;

  const bool done =
      target.file ? fileFolder->RecoverFileById(target.fileId, target.name.c_str(), buffer.data(), volume,
                                                job.m_recoverStreams, cancel, &job, catalogue.catalogueLock)
                  : RecoverFolder(*catalogue.tree, *catalogue.folders, target.item, buffer.data(), volume,
                                  job.m_recoverStreams, cancel, &job);
  return done ? TargetOutcome::kRecovered : TargetOutcome::kFailed;
}

}  // namespace

void RunRecovery(const RecoverRunCatalogue& catalogue, CDiskVolume* volume, CRecoverJob& job,
                 const std::string& outputBase, bool keepStructure, const std::vector<RecoverTarget>& targets,
                 CRecoverRunObserver* observer) {
  // Set by the layers below on "skip all" or a stop they saw: the run ends.
  bool cancel = false;
  for (size_t index = 0; index < targets.size(); ++index) {
    if (cancel || StopRequested(&job)) break;
    const RecoverTarget& target = targets[index];
    const std::string folder = TargetFolder(*catalogue.tree, target, outputBase, keepStructure);
    std::string prepared;
    const TargetOutcome outcome = RecoverTargetInto(catalogue, volume, job, target, folder, &cancel, &prepared);
    if (observer != nullptr) observer->TargetEnded(index, outcome, prepared);
  }
}

}  // namespace restavo
