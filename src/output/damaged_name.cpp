#include "output/damaged_name.h"

#include <cstring>

#include "platform/resource_strings.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {

// The single-byte characters of `name`, one call each, skipping double-byte
// characters: in code page 936 their second byte may be "\\", "[", "]" or
// "|" and is no character of its own. `Text` is std::string or its const.
template <typename Text, typename Visit>
void ForEachSingleByte(Text& name, Visit visit) {
  for (size_t i = 0; i < name.size();) {
    const size_t bytes = platform::CatalogueCharacterBytes(name.data(), i, name.size());
    if (bytes == 1) visit(name[i]);
    i += bytes;
  }
}

bool AnySingleByte(const std::string& name, bool (*test)(unsigned char)) {
  bool found = false;
  ForEachSingleByte(name, [&](char c) { found = found || test(static_cast<unsigned char>(c)); });
  return found;
}

bool IsUnsafeByte(unsigned char c) { return c < 0x20 || c == '\\' || c == '/'; }
bool IsDamageOrUnsafe(unsigned char c) { return c == '?' || IsUnsafeByte(c); }
bool IsRefusedInNewName(unsigned char c) {
  static const char kRefused[] = "\"*+,/:;<=>?[\\]|";
  return c < 0x20 || (c != 0 && std::strchr(kRefused, c) != nullptr);
}

bool IsDotsOnly(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

bool IsDamagedName(const std::string& name) {
  return IsDotsOnly(name) || AnySingleByte(name, IsDamageOrUnsafe);
}

std::string ProposeNewName(const std::string& damagedName) {
  std::string proposal = damagedName;
  ForEachSingleByte(proposal, [](char& c) {
    if (IsDamageOrUnsafe(static_cast<unsigned char>(c))) c = '_';
  });
  if (IsDotsOnly(proposal))
    for (char& c : proposal) c = '_';
  return proposal;
}

unsigned CheckNewName(const std::string& newName) {
  if (newName.empty()) return IDS_NAME_EMPTY;
  // "." and ".." name the folder itself or its parent, never a new entry.
  if (IsDotsOnly(newName)) return IDS_NAME_INVALID;
  if (AnySingleByte(newName, IsRefusedInNewName)) return IDS_NAME_INVALID;
  return 0;
}

bool HoldsSeparator(const std::string& name) {
  return AnySingleByte(name, [](unsigned char c) { return c == '\\' || c == '/'; });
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
