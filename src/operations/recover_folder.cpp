#include "operations/recover_folder.h"

#include <cstring>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "operations/recover_job.h"
#include "operations/recover_run_state.h"
#include "output/damaged_name.h"
#include "output/output_path.h"
#include "platform/user_prompt.h"

namespace restavo {
namespace {

constexpr int kTextSize = 1024;

bool ReadItem(CTreeControl& tree, TreeItem item, std::string* text, int* image, intptr_t* data) {
  char buffer[kTextSize] = {};
  if (!tree.GetItem(item, buffer, kTextSize, image, nullptr, data)) return false;
  *text = buffer;
  return true;
}

// A folder name that would put its files outside its parent: "..", one with
// a separator inside, or "." anywhere but at the root. Plain "?" damage is
// left to the output path preparation, which asks about each damaged
// component itself.
bool EscapesItsParent(const std::string& name, bool isRoot) {
  if (name == ".") return !isRoot;
  return name == ".." || HoldsSeparator(name);
}

}  // namespace

std::string SafeComponent(const std::string& name) {
  bool escapes = name == "." || name == ".." || HoldsSeparator(name);
  for (const char c : name) escapes = escapes || static_cast<unsigned char>(c) < 0x20;
  return escapes ? ProposeNewName(name) : name;
}

std::string GetItemPath(CTreeControl& tree, TreeItem item) {
  std::vector<std::string> names;
  for (TreeItem at = item; at != 0; at = tree.GetParent(at)) {
    std::string text;
    if (!ReadItem(tree, at, &text, nullptr, nullptr)) break;
    if (!text.empty() && text != ".") names.push_back(SafeComponent(text));
  }
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) path += *name + "\\";
  return path;
}

unsigned CountDeletedFilesBelow(CTreeControl& tree, CFolderMap& folders, TreeItem item) {
  unsigned count = 0;
  intptr_t data = 0;
  if (tree.GetItem(item, nullptr, 0, nullptr, nullptr, &data)) {
    if (const CFolderEntry* folder = folders.Find(static_cast<uint32_t>(data)))
      for (const CFileEntry& file : folder->m_files) count += file.m_deleted ? 1 : 0;
  }
  for (TreeItem child = tree.GetChild(item); child != 0; child = tree.GetNextSibling(child))
    count += CountDeletedFilesBelow(tree, folders, child);
  return count;
}

namespace {

// The files of a folder and everything below it that will not be handed to
// the engine are still accounted for.
void PassOver(CTreeControl& tree, CFolderMap& folders, TreeItem item, FileOutcome outcome) {
  UserPrompt().FilesPassedOver(CountDeletedFilesBelow(tree, folders, item), outcome);
}

// RecoverFolder; *wanted is set when a deleted file lies in the folder or
// below it (the output folder then had a purpose, and is removed again if
// none of them ended up in it).
bool RecoverFolderBelow(CTreeControl& tree, CFolderMap& folders, TreeItem item, const std::string& basePath,
                        CDiskVolume* volume, bool recoverStreams, bool* cancel, CRecoverJob* job, bool* wanted) {
  std::string text;
  int image = 0;
  intptr_t data = 0;
  if (!ReadItem(tree, item, &text, &image, &data) || text.empty()) return false;
  if (EscapesItsParent(text, tree.GetParent(item) == 0)) {
    char newName[MAX_PATH + 1] = {};
    const int answer = SkippingDamagedNames(job) ? kDamagedNameSkip
                                                 : UserPrompt().AskDamagedName(text.c_str(), newName, sizeof(newName));
    if (answer == kDamagedNameSkipAll) SkipDamagedNamesFromNowOn(job);
    newName[sizeof(newName) - 1] = '\0';
    if (answer != kDamagedNameRename || !IsUsableName(newName)) {
      PassOver(tree, folders, item, FileOutcome::kNameSkipped);
      return true;
    }
    text = newName;
  }
  std::vector<char> folderPath(kOutputPathSize, '\0');
  const std::string path = text == "." ? basePath : basePath + text + "\\";
  if (path.size() + 1 > folderPath.size()) {
    PassOver(tree, folders, item, FileOutcome::kFailed);
    return false;
  }
  std::memcpy(folderPath.data(), path.c_str(), path.size() + 1);

  // Named in the message when the folder cannot be made.
  UserPrompt().OutputFolderChosen(folderPath.data());
  if (image == kImageDeletedFolder) {
    // A deleted folder that cannot be made has nowhere to put its subfolders either.
    const FolderReady ready = PrepareRunFolder(folderPath.data(), folderPath.size(), job);
    if (ready == FolderReady::kFailed) {
      PassOver(tree, folders, item, FileOutcome::kFailed);
      AfterOutputFailure(job, cancel);
      return false;
    }
    if (ready == FolderReady::kSkipped) {
      PassOver(tree, folders, item, FileOutcome::kNameSkipped);
      return true;
    }
  }
  bool result = true;
  if (CFolderEntry* folder = folders.Find(static_cast<uint32_t>(data))) {
    if (folder->HoldsDeletedFile()) *wanted = true;
    if (!folder->RecoverDeletedFiles(folderPath.data(), folderPath.size(), volume, recoverStreams, cancel, job))
      result = false;
  }
  const std::string repaired = folderPath.data();
  for (TreeItem child = tree.GetChild(item); child != 0 && !*cancel;) {
    const TreeItem next = tree.GetNextSibling(child);
    if (StopRequested(job)) {
      *cancel = true;
      break;
    }
    bool childWanted = false;
    if (!RecoverFolderBelow(tree, folders, child, repaired, volume, recoverStreams, cancel, job, &childWanted))
      result = false;
    if (childWanted) *wanted = true;
    child = next;
  }
  // Files were wanted here but none came out (skipped, failed or stopped):
  // no empty folder of this run's making stays behind.
  if (*wanted && text != ".") RemoveIfMadeAndEmpty(repaired);
  return result;
}

}  // namespace

bool RecoverFolder(CTreeControl& tree, CFolderMap& folders, TreeItem item, const std::string& basePath,
                   CDiskVolume* volume, bool recoverStreams, bool* cancel, CRecoverJob* job) {
  bool wanted = false;
  return RecoverFolderBelow(tree, folders, item, basePath, volume, recoverStreams, cancel, job, &wanted);
}

}  // namespace restavo
