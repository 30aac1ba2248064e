#include "output/output_path.h"

#include <cstring>
#include <string>

#include "output/file_system_helpers.h"
#include "platform/output_fs.h"
#include "platform/shell_notify.h"
#include "platform/user_prompt.h"

namespace restavo {

namespace {

bool IsExistingFolder(const char* path) {
  const DWORD attributes = platform::GetAttributes(path);
  return attributes != platform::kInvalidFileAttributes && (attributes & platform::kAttributeDirectory) != 0;
}

}  // namespace

bool PrepareOutputPath(char* path, size_t pathSize, bool showErrors, bool* skip, bool* skipAll) {
  if (path == nullptr || pathSize == 0 || path[0] == '\0') return true;
  path[pathSize - 1] = '\0';
  ConvertSlashes(path, false);

  // Component by component; empty ones (a leading backslash, two in a row)
  // take part like the others, and a trailing backslash stays.
  std::string repaired;
  const char* at = path;
  for (;;) {
    const char* end = std::strchr(at, '\\');
    std::string component = end != nullptr ? std::string(at, end) : std::string(at);
    if (component.find('?') != std::string::npos) {
      char newName[MAX_PATH + 1] = {};
      const int answer = UserPrompt().AskDamagedName(component.c_str(), newName, sizeof(newName));
      if (answer == kDamagedNameSkipAll) {
        if (skipAll != nullptr) *skipAll = true;
        return true;
      }
      if (answer != kDamagedNameRename) {
        if (skip != nullptr) *skip = true;
        return true;
      }
      newName[sizeof(newName) - 1] = '\0';
      component = newName;
    }
    repaired += component;
    if (end == nullptr) break;
    repaired += '\\';
    if (end[1] == '\0') break;
    at = end + 1;
  }

  // A repaired path that the caller's buffer cannot hold would name another
  // folder once cut short: refuse it rather than write elsewhere.
  if (repaired.size() + 1 > pathSize) return false;
  std::memcpy(path, repaired.c_str(), repaired.size() + 1);

  char topmostCreated[kMaxFolderPath + 1] = {};
  bool createdAny = false;
  if (!CreateFolderChain(repaired.c_str(), showErrors, topmostCreated, &createdAny)) {
    if (topmostCreated[0] != '\0') RemoveFolderTree(topmostCreated);
    return false;
  }
  if (createdAny) platform::NotifyFolderCreated(repaired.c_str());
  return true;
}

bool CreateFolderChain(const char* path, bool showErrors, char* topmostCreated, bool* createdAny) {
  if (path == nullptr || path[0] == '\0') return false;
  // Something that exists but is not a folder falls through: creating the
  // folder then fails with the system's own reason.
  if (IsExistingFolder(path)) return true;
  const size_t length = std::strlen(path);
  if (length > kMaxFolderPath) return false;

  std::string parent(path, length);
  size_t cut = parent.rfind('\\');
  if (cut != std::string::npos && cut + 1 == parent.size())
    cut = cut == 0 ? std::string::npos : parent.rfind('\\', cut - 1);
  // A cut at the very start would leave an empty parent: the root, which exists.
  if (cut != std::string::npos && cut > 0) {
    parent.resize(cut);
    if (!CreateFolderChain(parent.c_str(), showErrors, topmostCreated, createdAny)) return false;
  }

  if (!platform::CreateFolder(path)) {
    const DWORD error = platform::LastError();
    if (showErrors) ShowSystemError(error);
    return false;
  }
  if (topmostCreated != nullptr && topmostCreated[0] == '\0') {
    std::memcpy(topmostCreated, path, length + 1);
  }
  if (createdAny != nullptr) *createdAny = true;
  return true;
}

}  // namespace restavo
