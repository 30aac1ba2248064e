#include "cli/recover_volume_guard.h"

#ifdef _WIN32
#include "platform/wintypes.h"
#else
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#endif

#include <cctype>

namespace restavo {
namespace cli {

#ifdef _WIN32

namespace {

// "D:", "d:\", "\\.\D:": the drive letter a source names, or 0.
char SourceDriveLetter(const std::string& source) {
  std::string text = source;
  if (text.compare(0, 4, "\\\\.\\") == 0) text = text.substr(4);
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
      (text.size() == 2 || (text.size() == 3 && (text[2] == '\\' || text[2] == '/'))))
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return 0;
}

}  // namespace

bool OutputLiesOnSource(const std::string& source, const std::string& outputFolder) {
  const char letter = SourceDriveLetter(source);
  if (letter == 0) return false;
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(outputFolder.c_str(), sizeof(full), full, nullptr);
  if (length == 0 || length >= sizeof(full)) return false;
  return length >= 2 && full[1] == ':' && std::toupper(static_cast<unsigned char>(full[0])) == letter;
}

#else

namespace {

std::string Posix(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The device of the file system that a folder not yet made will be on: that
// of its nearest existing ancestor.
bool FolderDevice(const std::string& folder, dev_t* device) {
  std::string path = Posix(folder);
  if (path.empty()) path = ".";
  for (;;) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      *device = info.st_dev;
      return true;
    }
    if (path == "." || path == "/") return false;  // e.g. a working folder since removed
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) path = ".";
    else if (slash == 0) path = "/";
    else path.resize(slash);
  }
}

std::string SysBlock(dev_t device) {
  return "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A partition's whole disk; the device itself otherwise.
dev_t WholeDisk(dev_t device) {
  const std::string base = SysBlock(device);
  if (access((base + "/partition").c_str(), F_OK) != 0) return device;
  const std::string parent = FirstLine(RealPath(base) + "/../dev");
  unsigned majorNumber = 0;
  unsigned minorNumber = 0;
  if (std::sscanf(parent.c_str(), "%u:%u", &majorNumber, &minorNumber) != 2) return device;
  return makedev(majorNumber, minorNumber);
}

// mountinfo writes a space, tab, newline and backslash in a path as \ooo.
std::string WithoutOctalEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
        text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The source of the mount whose file system has device number `device`, as
// /proc/self/mountinfo names it ("... MAJOR:MINOR ... - TYPE SOURCE OPTIONS");
// empty when none does. A FUSE file system (ntfs-3g on an image file) has a
// device number of its own and no loop device behind it: only this tells
// which image it reads.
std::string MountSource(dev_t device) {
  std::ifstream in("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    if (!(fields >> id >> parent >> numbers) || numbers != wanted) continue;
    const size_t separator = line.find(" - ");
    if (separator == std::string::npos) continue;
    std::istringstream tail(line.substr(separator + 3));
    std::string type, mountSource;
    if (tail >> type >> mountSource) return WithoutOctalEscapes(mountSource);
  }
  return std::string();
}

}  // namespace

bool OutputLiesOnSource(const std::string& source, const std::string& outputFolder) {
  struct stat sourceInfo;
  if (stat(source.c_str(), &sourceInfo) != 0) return false;
  dev_t outputDevice;
  if (!FolderDevice(outputFolder, &outputDevice)) return false;

  if (S_ISBLK(sourceInfo.st_mode)) {
    const dev_t read = sourceInfo.st_rdev;
    return outputDevice == read || WholeDisk(outputDevice) == read;
  }
  if (S_ISREG(sourceInfo.st_mode)) {
    // An image mounted through a loop device (directly or one of its partitions).
    const std::string backing = FirstLine(SysBlock(WholeDisk(outputDevice)) + "/loop/backing_file");
    if (!backing.empty() && RealPath(backing) == RealPath(source)) return true;
    // An image mounted by a FUSE file system that reads it itself.
    const std::string mounted = MountSource(outputDevice);
    struct stat mountedInfo;
    return !mounted.empty() && stat(mounted.c_str(), &mountedInfo) == 0 &&
           mountedInfo.st_dev == sourceInfo.st_dev && mountedInfo.st_ino == sourceInfo.st_ino;
  }
  return false;
}

#endif

}  // namespace cli
}  // namespace restavo
