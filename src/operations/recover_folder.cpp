#include "operations/recover_folder.h"

#include <cstring>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "operations/recover_job.h"
#include "cli/recover_prompt.h"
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

bool StopRequested(const CRecoverJob* job) {
  return job != nullptr && job->m_pStop != nullptr && job->m_pStop->load();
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

bool RecoverFolder(CTreeControl& tree, CFolderMap& folders, TreeItem item, const std::string& basePath,
                   CDiskVolume* volume, bool recoverStreams, bool* cancel, CRecoverJob* job) {
  std::string text;
  int image = 0;
  intptr_t data = 0;
  if (!ReadItem(tree, item, &text, &image, &data) || text.empty()) return false;
  if (EscapesItsParent(text, tree.GetParent(item) == 0)) {
    char newName[MAX_PATH + 1] = {};
    const int answer = UserPrompt().AskDamagedName(text.c_str(), newName, sizeof(newName));
    if (answer == kDamagedNameSkipAll) *cancel = true;
    if (answer != kDamagedNameRename) return true;
    newName[sizeof(newName) - 1] = '\0';
    text = newName;
    if (!IsUsableName(text)) return true;
  }
  std::vector<char> folderPath(kOutputPathSize, '\0');
  const std::string path = text == "." ? basePath : basePath + text + "\\";
  if (path.size() + 1 > folderPath.size()) return false;
  std::memcpy(folderPath.data(), path.c_str(), path.size() + 1);

  // Named in the message when the folder cannot be made.
  if (auto* cliPrompt = dynamic_cast<cli::CCliPrompt*>(&UserPrompt())) cliPrompt->SetOutputFolder(folderPath.data());
  if (image == kImageDeletedFolder) {
    bool skip = false;
    // A deleted folder that cannot be made has nowhere to put its subfolders either.
    if (!PrepareOutputPath(folderPath.data(), folderPath.size(), true, &skip, cancel)) return false;
    if (skip || *cancel) return true;
  }
  bool result = true;
  if (CFolderEntry* folder = folders.Find(static_cast<uint32_t>(data))) {
    if (!folder->RecoverDeletedFiles(folderPath.data(), folderPath.size(), volume, recoverStreams, cancel, job))
      result = false;
    if (*cancel) return result;
  }
  const std::string repaired = folderPath.data();
  for (TreeItem child = tree.GetChild(item); child != 0;) {
    const TreeItem next = tree.GetNextSibling(child);
    if (StopRequested(job)) {
      *cancel = true;
      break;
    }
    if (!RecoverFolder(tree, folders, child, repaired, volume, recoverStreams, cancel, job)) result = false;
    if (*cancel) break;
    child = next;
  }
  return result;
}

}  // namespace restavo
