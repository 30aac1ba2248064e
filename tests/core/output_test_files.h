// Small file helpers for the output and recovery tests, on both platforms.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "output/file_system_helpers.h"
#include "platform/output_fs.h"
#include "support/test_paths.h"

namespace restavo {
namespace test {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

inline std::string Child(const std::string& folder, const std::string& name) {
  return folder + kSeparator + name;
}

// An empty scratch folder: ScratchDir leaves old contents behind on Windows.
inline std::string FreshDir(const std::string& name) {
  const std::string dir = ScratchDir(name);
  RemoveFolderTree(dir.c_str());
  platform::CreateFolder(dir.c_str());
  return dir;
}

inline bool Exists(const std::string& path) {
  return platform::GetAttributes(path.c_str()) != platform::kInvalidFileAttributes;
}

inline bool IsFolder(const std::string& path) {
  const DWORD attributes = platform::GetAttributes(path.c_str());
  return attributes != platform::kInvalidFileAttributes && (attributes & platform::kAttributeDirectory) != 0;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The last-write time as seconds since 1970, -1 when the file is missing.
inline int64_t ModificationSeconds(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

// A FILETIME for seconds since 1970.
inline FILETIME FileTimeFromUnix(int64_t seconds) {
  const uint64_t ticks = static_cast<uint64_t>(seconds) * 10000000ull + 116444736000000000ull;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace test
}  // namespace restavo
