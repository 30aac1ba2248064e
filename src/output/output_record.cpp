#include "output/output_record.h"

#include <iterator>

#include "platform/text_codec.h"

namespace restavo {

namespace {

thread_local COutputRecord* t_current = nullptr;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// `path` with "/" as "\" and without trailing separators, split into its
// folder and its name (walked a character at a time: in code page 936 a
// second byte may be 0x5C). False when there is no name.
bool Split(const std::string& path, std::string* folder, std::string* name) {
  std::string normal;
  normal.reserve(path.size());
  size_t nameStart = 0;   // after the last separator that some character follows
  size_t contentEnd = 0;  // after the last character that is no separator
  for (size_t at = 0; at < path.size();) {
    const size_t bytes = platform::CatalogueCharacterBytes(path.data(), at, path.size());
    if (bytes == 1 && IsSeparator(path[at])) {
      normal += '\\';
    } else {
      if (contentEnd < normal.size()) nameStart = normal.size();
      normal.append(path, at, bytes);
      contentEnd = normal.size();
    }
    at += bytes;
  }
  normal.resize(contentEnd);
  if (nameStart == 0 || nameStart >= normal.size()) return false;
  *folder = normal.substr(0, nameStart - 1);
  *name = normal.substr(nameStart);
  return true;
}

// Only names every file system we may write to compares plainly, as ASCII
// without regard to case (Windows, and a FAT stick natively, ignore case; a
// case-sensitive one then merely gets asked more often): no characters
// beyond ASCII (whose upper cases the file system decides), no "~" (a short
// name may stand for a long one), no trailing dot or blank (Windows drops
// them), no device names.
bool ComparesPlainly(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  for (unsigned char c : name)
    if (c >= 0x80 || c < 0x20 || c == '~') return false;
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (stem == device) return false;
  const bool numbered = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
  return !(numbered && stem[3] >= '0' && stem[3] <= '9');
}

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return key;
}

}  // namespace

COutputRecord* COutputRecord::Current() { return t_current; }

void COutputRecord::FolderCreated(const std::string& path) {
  Removed(path);  // whatever the record held there before is gone
  std::string folder, name;
  if (!Split(path, &folder, &name)) return;
  m_folders[folder + "\\" + name];
  Written(path);
}

void COutputRecord::Written(const std::string& path) {
  std::string folder, name;
  if (!Split(path, &folder, &name)) return;
  auto entry = m_folders.find(folder);
  if (entry == m_folders.end()) return;  // not a folder of this run: nothing to keep
  if (!ComparesPlainly(name)) entry->second.undecidable = true;
  entry->second.names.insert(NameKey(name));
}

void COutputRecord::Removed(const std::string& path) {
  std::string folder, name;
  if (!Split(path, &folder, &name)) return;
  auto entry = m_folders.find(folder);
  if (entry != m_folders.end()) entry->second.names.erase(NameKey(name));
  // The folders below it, when it was one: keys are compared as written,
  // which is how the run names them. They sort together right after it, so
  // a new folder costs a lookup, not a walk over every folder of the run.
  const std::string self = folder + "\\" + name;
  m_folders.erase(self);
  const std::string below = self + "\\";
  auto inside = m_folders.lower_bound(below);
  while (inside != m_folders.end() && inside->first.compare(0, below.size(), below) == 0)
    inside = m_folders.erase(inside);
}

bool COutputRecord::MadeFolder(const std::string& path) const {
  std::string folder, name;
  return Split(path, &folder, &name) && m_folders.count(folder + "\\" + name) != 0;
}

bool COutputRecord::KnownAbsent(const std::string& path) const {
  std::string folder, name;
  if (!Split(path, &folder, &name)) return false;
  auto entry = m_folders.find(folder);
  if (entry == m_folders.end() || entry->second.undecidable || !ComparesPlainly(name)) return false;
  return entry->second.names.count(NameKey(name)) == 0;
}

COutputRecordScope::COutputRecordScope(COutputRecord* record) : m_previous(t_current) { t_current = record; }

COutputRecordScope::~COutputRecordScope() { t_current = m_previous; }

}  // namespace restavo
