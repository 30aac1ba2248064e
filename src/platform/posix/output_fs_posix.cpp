// The output file system natively. "\" and "/" both separate path components,
// so paths built the Windows way ("C:\out\" style joins) work on Linux once
// their root is a POSIX path; ":" is an ordinary file-name character.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/output_fs.h"
#include "platform/raw_device.h"

namespace restavo {
namespace platform {

namespace {

thread_local DWORD g_lastError = 0;

std::string ToPosix(const char* path) {
  std::string out(path != nullptr ? path : "");
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

DWORD Fail() {
  g_lastError = errno != 0 ? static_cast<DWORD>(errno) : 1u;
  return g_lastError;
}

struct OpenFile {
  int fd;
};

OutputFile OpenWith(const char* path, int flags) {
  const int fd = open(ToPosix(path).c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail();
    return kNoFile;
  }
  return new OpenFile{fd};
}

struct Finder {
  DIR* dir;
  std::string folder;
  int dotsGiven;
};

bool FillEntry(const std::string& folder, const char* name, FindEntry* entry) {
  entry->name = name;
  struct stat info;
  const std::string full = folder + "/" + name;
  if (lstat(full.c_str(), &info) != 0) return false;
  DWORD attributes = S_ISDIR(info.st_mode) ? kAttributeDirectory : 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  entry->attributes = attributes != 0 ? attributes : kAttributeNormal;
  return true;
}

// True when `opened` is an image or device registered as a drive's source.
bool IsSourceBeingRead(const struct stat& opened) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string source = RegisteredDriveImage(letter);
    struct stat info;
    if (source.empty() || stat(source.c_str(), &info) != 0) continue;
    if (info.st_dev == opened.st_dev && info.st_ino == opened.st_ino) return true;
    if (S_ISBLK(info.st_mode) && S_ISBLK(opened.st_mode) && info.st_rdev == opened.st_rdev) return true;
  }
  return false;
}

}  // namespace

// A symbolic link in place of an output file is never written through: it
// could point anywhere, and recovery runs with the rights to write there.
// Only a file that holds bytes is truncated: recovery creates each file empty
// before it copies into it, and truncating (even to the same empty size)
// makes ext4 write the file out when it is closed, a disk write per file.
// Nor is a source being read ever an output: overwriting the image (or the
// device) under a recovered file's name would destroy what is recovered from.
// A file this call makes anew can be none of those, and needs no checks: the
// recovery writes each file under a fresh temporary name, so that is the
// usual case and costs one call.
OutputFile CreateOutputFile(const char* path) {
  const DWORD earlierError = g_lastError;
  OutputFile file = OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (file != kNoFile || g_lastError != EEXIST) return file;
  g_lastError = earlierError;
  file = OpenWith(path, O_WRONLY | O_CREAT | O_NOFOLLOW);
  if (file == kNoFile) return kNoFile;
  const int fd = static_cast<OpenFile*>(file)->fd;
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  if (ok && IsSourceBeingRead(info)) {
    errno = EPERM;
    ok = false;
  }
  if (!ok || (info.st_size != 0 && ftruncate(fd, 0) != 0)) {
    Fail();
    close(fd);
    delete static_cast<OpenFile*>(file);
    return kNoFile;
  }
  return file;
}

OutputFile OpenExistingForWrite(const char* path) { return OpenWith(path, O_WRONLY | O_NOFOLLOW); }

bool WriteOutput(OutputFile file, const void* data, uint32_t bytes) {
  if (file == kNoFile || file == nullptr) {
    g_lastError = EBADF;
    return false;
  }
  auto* open = static_cast<OpenFile*>(file);
  const char* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t put = write(open->fd, at, bytes);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail();
      return false;
    }
    at += put;
    bytes -= static_cast<uint32_t>(put);
  }
  return true;
}

bool SetOutputFileTimes(OutputFile file, const FILETIME*, const FILETIME* lastWrite) {
  if (file == kNoFile || file == nullptr) {
    g_lastError = EBADF;
    return false;
  }
  if (lastWrite == nullptr) return true;
  // FILETIME counts 100 ns from 1601; Unix time from 1970.
  constexpr uint64_t kUnixEpoch = 116444736000000000ull;
  const uint64_t ticks = (static_cast<uint64_t>(lastWrite->dwHighDateTime) << 32) | lastWrite->dwLowDateTime;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // last access stays the time of writing
  if (ticks >= kUnixEpoch) {
    times[1].tv_sec = static_cast<time_t>((ticks - kUnixEpoch) / 10000000u);
    times[1].tv_nsec = static_cast<long>((ticks - kUnixEpoch) % 10000000u * 100u);
  } else {
    const uint64_t before = kUnixEpoch - ticks;
    const uint64_t seconds = (before + 9999999u) / 10000000u;
    times[1].tv_sec = -static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>((seconds * 10000000u - before) * 100u);
  }
  if (futimens(static_cast<OpenFile*>(file)->fd, times) != 0) {
    Fail();
    return false;
  }
  return true;
}

void CloseOutput(OutputFile file) {
  if (file == kNoFile || file == nullptr) return;
  auto* open = static_cast<OpenFile*>(file);
  close(open->fd);
  delete open;
}

DWORD GetAttributes(const char* path) {
  struct stat info;
  const std::string posix = ToPosix(path);
  // One call for what is absent or no link, the usual cases; a link is
  // followed, and a dangling one is something in the way all the same.
  if (lstat(posix.c_str(), &info) != 0) {
    Fail();
    return kInvalidFileAttributes;
  }
  if (S_ISLNK(info.st_mode) && stat(posix.c_str(), &info) != 0) return kAttributeNormal;
  DWORD attributes = S_ISDIR(info.st_mode) ? kAttributeDirectory : 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  return attributes != 0 ? attributes : kAttributeNormal;
}

bool SetAttributes(const char* path, DWORD attributes) {
  struct stat info;
  const std::string posix = ToPosix(path);
  if (lstat(posix.c_str(), &info) != 0) {
    Fail();
    return false;
  }
  // A symbolic link has no mode of its own; changing its target's would
  // touch a file outside the folder being cleaned up.
  if (S_ISLNK(info.st_mode)) return true;
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & kAttributeReadOnly) != 0 ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (chmod(posix.c_str(), mode) != 0) {
    Fail();
    return false;
  }
  return true;
}

bool CreateFolder(const char* path) {
  if (mkdir(ToPosix(path).c_str(), 0755) != 0) {
    Fail();
    return false;
  }
  return true;
}

bool RemoveFolder(const char* path) {
  if (rmdir(ToPosix(path).c_str()) != 0) {
    Fail();
    return false;
  }
  return true;
}

bool DeleteOutputFile(const char* path) {
  const std::string posix = ToPosix(path);
  struct stat info;
  if (lstat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    Fail();
    return false;
  }
  if (unlink(posix.c_str()) != 0) {
    Fail();
    return false;
  }
  return true;
}

FindHandle FindFirst(const char* pattern, FindEntry* entry) {
  // Only "folder\*.*" (or "folder/*") patterns are used: list the folder.
  std::string folder = ToPosix(pattern);
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  if (folder.empty()) folder = "/";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    Fail();
    return nullptr;
  }
  auto* finder = new Finder{dir, folder, 1};
  entry->name = ".";
  entry->attributes = kAttributeDirectory;
  return finder;
}

bool FindNext(FindHandle find, FindEntry* entry) {
  auto* finder = static_cast<Finder*>(find);
  if (finder->dotsGiven == 1) {
    finder->dotsGiven = 2;
    entry->name = "..";
    entry->attributes = kAttributeDirectory;
    return true;
  }
  while (struct dirent* next = readdir(finder->dir)) {
    if (std::strcmp(next->d_name, ".") == 0 || std::strcmp(next->d_name, "..") == 0) continue;
    if (FillEntry(finder->folder, next->d_name, entry)) return true;
  }
  g_lastError = 18;  // ERROR_NO_MORE_FILES
  return false;
}

void FindClose(FindHandle find) {
  auto* finder = static_cast<Finder*>(find);
  closedir(finder->dir);
  delete finder;
}

bool RenameOutputFile(const char* from, const char* to) {
  if (rename(ToPosix(from).c_str(), ToPosix(to).c_str()) != 0) {
    Fail();
    return false;
  }
  return true;
}

DWORD LastError() { return g_lastError; }

// Only the calls of this file set the error natively.
DWORD LastOutputError() { return g_lastError; }
void ResetOutputError() { g_lastError = 0; }

std::string SystemErrorText(DWORD code) { return std::strerror(static_cast<int>(code)); }

}  // namespace platform
}  // namespace restavo
