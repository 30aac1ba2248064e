// Raw sector access natively: a drive letter stands for a registered image
// file or block device, read with pread at a position kept per handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include "platform/raw_device.h"

namespace restavo {
namespace platform {

namespace {

struct Device {
  int fd;
  uint64_t position;
};

// Windows reports ERROR_FILE_NOT_FOUND-like numbers; natively the errno is the
// honest answer and is what the messages print.
uint32_t ErrorCode(int err) { return err == 0 ? 1u : static_cast<uint32_t>(err); }

}  // namespace

bool QueryOsVersion(OsVersion* version) {
  // Raw reads here always take the NT path (seek, then read).
  *version = OsVersion{5, 1, 2600, 2};
  return true;
}

HANDLE OpenVolumeDevice(char letter) {
  const std::string path = RegisteredDriveImage(letter);
  if (path.empty()) return INVALID_HANDLE_VALUE;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return new Device{fd, 0};
}

uint64_t DeviceSize(HANDLE device) {
  // lseek to the end tells a block device's size too, where fstat says 0.
  const off_t end = lseek(static_cast<Device*>(device)->fd, 0, SEEK_END);
  return end > 0 ? static_cast<uint64_t>(end) : 0;
}

HANDLE OpenVwin32Device() { return INVALID_HANDLE_VALUE; }

void CloseDevice(HANDLE device) {
  auto* open = static_cast<Device*>(device);
  close(open->fd);
  delete open;
}

uint32_t SeekDevice(HANDLE device, uint64_t offset, uint64_t* reached) {
  // Like SetFilePointer, moving past the end is allowed; the read then comes up short.
  auto* open = static_cast<Device*>(device);
  if (offset > static_cast<uint64_t>(INT64_MAX)) return ErrorCode(EINVAL);
  open->position = offset;
  *reached = offset;
  return 0;
}

bool ReadDevice(HANDLE device, void* buffer, uint32_t bytes, uint32_t* bytesRead, uint32_t* error) {
  auto* open = static_cast<Device*>(device);
  uint32_t done = 0;
  while (done < bytes) {
    const ssize_t got = pread(open->fd, static_cast<char*>(buffer) + done, bytes - done,
                              static_cast<off_t>(open->position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = ErrorCode(errno);
      *bytesRead = done;
      return false;
    }
    if (got == 0) break;  // end of the image: a short read
    done += static_cast<uint32_t>(got);
  }
  open->position += done;
  *bytesRead = done;
  return true;
}

bool Vwin32Call(HANDLE, Vwin32Registers*, uint32_t* error) {
  *error = ErrorCode(ENOSYS);
  return false;
}

}  // namespace platform
}  // namespace restavo
