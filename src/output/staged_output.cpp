#include "output/staged_output.h"

#include <atomic>
#include <cstdio>
#include <random>

#include "platform/output_fs.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {

// Where the name part of `path` begins: after its last separator, found a
// character at a time (a second byte 0x5C is no separator in code page 936).
size_t NameStart(const std::string& path) {
  size_t start = 0;
  for (size_t at = 0; at < path.size(); at += platform::CatalogueCharacterBytes(path.data(), at, path.size()))
    if (path[at] == '\\' || path[at] == '/') start = at + 1;
  return start;
}

// One tag per process keeps two runs writing into one folder apart.
const std::string& ProcessTag() {
  static const std::string tag = [] {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(std::random_device{}()));
    return std::string(text);
  }();
  return tag;
}

std::atomic<unsigned> g_staged{0};

}  // namespace

CStagedOutput::CStagedOutput(const std::string& finalPath, Mode mode) : m_inPlace(mode == Mode::kInPlace) {
  if (m_inPlace) {
    m_path = finalPath;
    return;
  }
  char name[48];
  std::snprintf(name, sizeof(name), ".restavo-%s-%u.part", ProcessTag().c_str(), ++g_staged);
  m_path = finalPath.substr(0, NameStart(finalPath)) + name;
}

bool CStagedOutput::Commit(const std::string& finalPath, const std::vector<std::string>& streams) {
  if (m_inPlace && finalPath == m_path) return true;
  if (!platform::RenameOutputFile(m_path.c_str(), finalPath.c_str())) return false;
  if (!platform::kStreamsAreSeparateFiles) return true;
  for (const std::string& stream : streams) {
    const std::string renamed = StreamFinalPath(finalPath, stream);
    if (renamed.empty()) continue;
    if (!platform::RenameOutputFile(stream.c_str(), renamed.c_str())) return false;
  }
  return true;
}

std::string CStagedOutput::StreamFinalPath(const std::string& finalPath, const std::string& stream) const {
  // ".../temp:name" becomes ".../final:name"
  if (stream.compare(0, m_path.size(), m_path) != 0) return std::string();
  return finalPath + stream.substr(m_path.size());
}

void CStagedOutput::Discard(const std::vector<std::string>& streams) {
  if (platform::kStreamsAreSeparateFiles)
    for (const std::string& stream : streams)
      if (stream.compare(0, m_path.size(), m_path) == 0) platform::DeleteOutputFile(stream.c_str());
  platform::DeleteOutputFile(m_path.c_str());
}

bool FirstFreeNumberedPath(const std::string& path, std::string* numbered) {
  const size_t nameStart = NameStart(path);
  size_t dot = path.rfind('.');
  // A leading dot (".profile") starts the name, it does not end it.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  for (unsigned number = 2; number <= 9999; ++number) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " (%u)", number);
    const std::string candidate = path.substr(0, dot) + suffix + path.substr(dot);
    if (platform::GetAttributes(candidate.c_str()) == platform::kInvalidFileAttributes) {
      *numbered = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace restavo
