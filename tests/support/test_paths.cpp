/*
 * Builds the paths the tests use from folders fixed at build time. On Windows builds a Unix path
 * is turned into its Wine drive-Z form. ScratchDir gives a per-test folder under the build tree's
 * scratch folder, and ScratchFile calls it on every use, so asking for a file path also refreshes
 * its folder.
 */
#include "support/test_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace restavo {
namespace test {

std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
  // For example, "/tmp/a" becomes "Z:\tmp\a".
  std::string out = "Z:" + unixPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
#else
  return unixPath;
#endif
}

std::string FixturePath(const std::string& name) { return HostPath(std::string(RESTAVO_FIXTURES_DIR) + "/" + name); }

std::string SharedDataPath(const std::string& name) {
  return HostPath(std::string(RESTAVO_SHARED_DATA) + "/" + name);
}

bool SharedDataAvailable() {
  struct stat info;
  // SharedDataPath("") names the shared folder itself, so stat succeeds only when that folder
  // exists.
  return stat(SharedDataPath("").c_str(), &info) == 0;
}

std::string ScratchDir(const std::string& name) {
  const std::string dir = std::string(RESTAVO_BINARY_DIR) + "/scratch/" + name;
#ifdef _WIN32
  // Under Wine the shell is Windows'; make the folders with Win32 calls.
  const std::string host = HostPath(dir);
  std::string partial;
  for (size_t i = 0; i < host.size(); ++i) {
    partial += host[i];
    // i > 2 skips the "Z:\" drive root, so each parent folder is created in turn, from the top
    // down. Failures for folders that already exist are ignored.
    if (host[i] == '\\' && i > 2) CreateDirectoryA(partial.c_str(), nullptr);
  }
  CreateDirectoryA(host.c_str(), nullptr);
  return host;
#else
  // The shell deletes the folder with its content and makes it again along with any missing
  // parents. Any failure returns an empty string.
  const std::string command = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if (std::system(command.c_str()) != 0) return std::string();
  return dir;
#endif
}

std::string ScratchFile(const std::string& dir, const std::string& file) {
#ifdef _WIN32
  return ScratchDir(dir) + "\\" + file;
#else
  return ScratchDir(dir) + "/" + file;
#endif
}

}  // namespace test
}  // namespace restavo
