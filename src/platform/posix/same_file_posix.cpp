#include <sys/stat.h>

#include "platform/same_file.h"

namespace restavo {
namespace platform {

namespace {

// The core builds output paths with backslashes on every platform.
std::string Posix(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (::stat(Posix(a).c_str(), &first) != 0 || ::stat(Posix(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace platform
}  // namespace restavo
