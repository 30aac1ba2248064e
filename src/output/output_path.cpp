#include "output/output_path.h"

#include <cstring>
#include <string>

#include "output/file_system_helpers.h"
#include "output/output_record.h"
#include "platform/output_fs.h"
#include "platform/shell_notify.h"
#include "platform/text_codec.h"
#include "platform/user_prompt.h"

namespace restavo {

namespace {

bool IsExistingFolder(const char* path) {
  const DWORD attributes = platform::GetAttributes(path);
  return attributes != platform::kInvalidFileAttributes && (attributes & platform::kAttributeDirectory) != 0;
}

// Paths are walked a character at a time: in code page 936 the second byte of
// a character may be 0x5C, which is no backslash there (運, 乗 and hundreds more).
// Where the next backslash at or after `from` stands, or `size`.
size_t NextBackslash(const std::string& path, size_t from) {
  for (size_t at = from; at < path.size(); at += platform::CatalogueCharacterBytes(path.data(), at, path.size()))
    if (path[at] == '\\') return at;
  return path.size();
}

bool HoldsQuestionMark(const std::string& text) {
  for (size_t at = 0; at < text.size(); at += platform::CatalogueCharacterBytes(text.data(), at, text.size()))
    if (text[at] == '?') return true;
  return false;
}

// The backslashes that end the parent of `path`: the last one, or the one
// before a trailing backslash. npos when there is none.
size_t ParentCut(const std::string& path) {
  size_t last = std::string::npos;
  size_t beforeLast = std::string::npos;
  for (size_t at = NextBackslash(path, 0); at < path.size(); at = NextBackslash(path, at + 1)) {
    beforeLast = last;
    last = at;
  }
  if (last != std::string::npos && last + 1 == path.size()) return last == 0 ? std::string::npos : beforeLast;
  return last;
}

}  // namespace

bool PrepareOutputPath(char* path, size_t pathSize, bool showErrors, bool* skip, bool* skipAll) {
  if (path == nullptr || pathSize == 0 || path[0] == '\0') return true;
  path[pathSize - 1] = '\0';
  ConvertSlashes(path, false);

  // Component by component; empty ones (a leading backslash, two in a row)
  // take part like the others, and a trailing backslash stays.
  const std::string given(path);
  std::string repaired;
  size_t at = 0;
  for (;;) {
    const size_t end = NextBackslash(given, at);
    std::string component = given.substr(at, end - at);
    if (HoldsQuestionMark(component)) {
      // Skip all was chosen before: no more damaged names are handled.
      if (skipAll != nullptr && *skipAll) {
        if (skip != nullptr) *skip = true;
        return true;
      }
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
    if (end == given.size()) break;
    repaired += '\\';
    if (end + 1 == given.size()) break;
    at = end + 1;
  }

  // A repaired path that the caller's buffer cannot hold would name another
  // folder once cut short: refuse it rather than write elsewhere.
  if (repaired.size() + 1 > pathSize) return false;
  std::memcpy(path, repaired.c_str(), repaired.size() + 1);

  char topmostCreated[kMaxFolderPath + 1] = {};
  bool createdAny = false;
  if (!CreateFolderChain(repaired.c_str(), showErrors, topmostCreated, &createdAny)) {
    if (topmostCreated[0] != '\0') {
      RemoveFolderTree(topmostCreated);
      if (COutputRecord* record = COutputRecord::Current()) record->Removed(topmostCreated);
    }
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
  const size_t cut = ParentCut(parent);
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
  if (COutputRecord* record = COutputRecord::Current()) record->FolderCreated(path);
  if (topmostCreated != nullptr && topmostCreated[0] == '\0') {
    std::memcpy(topmostCreated, path, length + 1);
  }
  if (createdAny != nullptr) *createdAny = true;
  return true;
}

}  // namespace restavo
