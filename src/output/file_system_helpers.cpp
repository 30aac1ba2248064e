#include "output/file_system_helpers.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/text_codec.h"
#include "platform/user_prompt.h"

namespace restavo {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The last character of text[0, length) is a separator: a second byte 0x5C
// of a double-byte character is not one.
bool LastCharacterIsSeparator(const char* text, size_t length) {
  size_t last = 0;
  for (size_t at = 0; at < length; at += platform::CatalogueCharacterBytes(text, at, length)) last = at;
  return length > 0 && last == length - 1 && IsSeparator(text[last]);
}

// A path as a writable, zero-terminated buffer for the in-place helpers.
std::vector<char> Editable(const char* text) {
  const size_t length = std::strlen(text);
  return std::vector<char>(text, text + length + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  std::vector<char> out(folder.size() + name.size() + 2);
  JoinPath(out.data(), out.size(), folder.c_str(), name.c_str());
  return out.data();
}

}  // namespace

bool EndsInSeparator(const std::string& path) { return LastCharacterIsSeparator(path.data(), path.size()); }

void ConvertSlashes(char* path, bool toForward) {
  if (path == nullptr) return;
  const char from = toForward ? '\\' : '/';
  const char to = toForward ? '/' : '\\';
  // A character at a time: a second byte 0x5C belongs to its character.
  const size_t size = std::strlen(path);
  for (size_t at = 0; at < size; at += platform::CatalogueCharacterBytes(path, at, size))
    if (path[at] == from) path[at] = to;
}

void TrimLeadingBlanks(char* text) {
  if (text == nullptr) return;
  size_t skip = 0;
  while (text[skip] != '\0' && IsBlank(text[skip])) ++skip;
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void TrimTrailingBlanks(char* text) {
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  while (length > 0 && IsBlank(text[length - 1])) text[--length] = '\0';
}

void NormalizeFolderPath(char* path) {
  if (path == nullptr) return;
  ConvertSlashes(path, false);
  TrimTrailingBlanks(path);
  const size_t length = std::strlen(path);
  if (length > 3 && path[length - 1] == '\\' && LastCharacterIsSeparator(path, length)) path[length - 1] = '\0';
}

bool JoinPath(char* out, size_t outSize, const char* folder, const char* name) {
  if (out == nullptr || outSize == 0 || folder == nullptr || name == nullptr) return false;
  out[0] = '\0';
  while (IsSeparator(*name)) ++name;
  while (*folder == ' ') ++folder;
  const size_t folderLength = std::strlen(folder);
  const size_t nameLength = std::strlen(name);
  bool separator = false;
  if (nameLength > 0 && folderLength > 0) {
    const bool endsInSeparator = LastCharacterIsSeparator(folder, folderLength);
    const bool bareDrive = folderLength == 2 && folder[1] == ':';
    separator = !endsInSeparator && !bareDrive;
  }
  const size_t total = folderLength + (separator ? 1 : 0) + nameLength;
  if (total + 1 > outSize) return false;
  std::memcpy(out, folder, folderLength);
  size_t at = folderLength;
  if (separator) out[at++] = '\\';
  std::memcpy(out + at, name, nameLength);
  out[total] = '\0';
  return true;
}

bool RemoveFolderTree(const char* folderPath) {
  if (folderPath == nullptr) return false;
  // Trimmed before the existence check, so that a blank in front does not
  // pass for a folder that is already gone.
  std::vector<char> buffer = Editable(folderPath);
  TrimLeadingBlanks(buffer.data());
  NormalizeFolderPath(buffer.data());
  const std::string folder = buffer.data();
  if (folder.empty() || platform::GetAttributes(folder.c_str()) == platform::kInvalidFileAttributes) return true;

  bool result = true;
  platform::FindEntry entry;
  platform::FindHandle find = platform::FindFirst(Joined(folder, "*.*").c_str(), &entry);
  if (find == nullptr) return true;
  // The listing starts with the folder's own "." and ".." entries; they are
  // skipped by name rather than by position, so a listing that does not
  // start with them cannot make us skip a real entry.
  do {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string full = Joined(folder, entry.name);
    const bool removed = (entry.attributes & platform::kAttributeDirectory) != 0
                             ? RemoveFolderTree(full.c_str())
                             : ForceDeleteFile(full.c_str());
    if (!removed) result = false;
  } while (platform::FindNext(find, &entry));
  platform::FindClose(find);

  if (result && !platform::RemoveFolder(folder.c_str())) result = false;
  return result;
}

bool ForceDeleteFile(const char* filePath) {
  if (filePath == nullptr) return false;
  platform::SetAttributes(filePath, platform::kAttributeNormal);
  return platform::DeleteOutputFile(filePath);
}

void ShowSystemError(DWORD code) {
  const std::string text = platform::SystemErrorText(code);
  const std::string caption = LoadResString(IDS_ERROR_CAPTION);
  UserPrompt().ShowMessage(text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace restavo
