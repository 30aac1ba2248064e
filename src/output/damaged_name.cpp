#include "output/damaged_name.h"

#include <cstring>

#include "platform/resource_strings.h"

namespace restavo {

namespace {

// "?" (0x3F) and the separators are below 0x40, so they never occur as the
// second byte of a double-byte character of code page 936, nor inside a UTF-8
// sequence: a byte-wise search finds exactly the characters.
bool IsUnsafeByte(unsigned char c) { return c < 0x20 || c == '\\' || c == '/'; }

bool IsDotsOnly(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

bool IsDamagedName(const std::string& name) {
  if (IsDotsOnly(name)) return true;
  for (const char c : name)
    if (c == '?' || IsUnsafeByte(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string ProposeNewName(const std::string& damagedName) {
  std::string proposal = damagedName;
  for (char& c : proposal)
    if (c == '?' || IsUnsafeByte(static_cast<unsigned char>(c))) c = '_';
  if (IsDotsOnly(proposal))
    for (char& c : proposal) c = '_';
  return proposal;
}

unsigned CheckNewName(const std::string& newName) {
  if (newName.empty()) return IDS_NAME_EMPTY;
  // "." and ".." name the folder itself or its parent, never a new entry.
  if (IsDotsOnly(newName)) return IDS_NAME_INVALID;
  static const char kRefused[] = "\"*+,/:;<=>?[\\]|";
  for (const char c : newName) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::strchr(kRefused, c) != nullptr) return IDS_NAME_INVALID;
  }
  return 0;
}

int ConfirmRename(const std::string& newName, CUserPrompt& prompt) {
  const unsigned problem = CheckNewName(newName);
  if (problem == 0) return kDamagedNameRename;
  const std::string text = LoadResString(problem);
  prompt.ShowMessage(text.c_str(), nullptr, MB_OK | MB_ICONERROR);
  return 0;
}

bool IsUsableName(const std::string& newName) { return !newName.empty() && !IsDamagedName(newName); }

}  // namespace restavo
