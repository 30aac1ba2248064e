// Raw sector access: the port under CDiskVolume.
//
// On Windows these are the NT calls (CreateFileA on "\\.\X:", SetFilePointer,
// ReadFile) and the Windows 9x vwin32 DeviceIoControl. Natively a drive letter
// stands for an image file or block device that the caller registered with
// RegisterDriveImage, read with pread. The registration works on Windows too,
// so restavo-cli.exe can read an image file through the same drive-letter seam.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "volume/vwin32_request.h"

namespace restavo {
namespace platform {

// The part of a registered image that a drive letter shows: one partition of
// a whole-disk image. Sector 0 of the volume is byte `offset` of the image;
// reads stop at `length` bytes (0: at the image's end).
struct DriveWindow {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Lets `letter` stand for the image file or device at `path` (opened read
// only), or for the `window` of it. An empty path removes the registration.
void RegisterDriveImage(char letter, const std::string& path, DriveWindow window = DriveWindow());
// The registered path for `letter`, or empty.
std::string RegisteredDriveImage(char letter);
// The registered window for `letter`; the whole image when none was given.
DriveWindow RegisteredDriveWindow(char letter);

// The fields of OSVERSIONINFOA that the raw-access choice looks at.
struct OsVersion {
  DWORD majorVersion;
  DWORD minorVersion;
  DWORD buildNumber;
  DWORD platformId;  // VER_PLATFORM_WIN32_WINDOWS (1) or VER_PLATFORM_WIN32_NT (2)
};
// GetVersionExA; false when the query fails. Natively: an NT-family answer.
bool QueryOsVersion(OsVersion* version);

// Opens the volume device of `letter` for reading (share read and write),
// or the registered image. INVALID_HANDLE_VALUE on failure.
HANDLE OpenVolumeDevice(char letter);
// Opens "\\.\vwin32" the way the 9x path needs it. INVALID_HANDLE_VALUE where absent.
HANDLE OpenVwin32Device();
void CloseDevice(HANDLE device);
// The size in bytes of an open image file or disk; 0 when it cannot be told.
uint64_t DeviceSize(HANDLE device);

// SetFilePointer to `offset` from the start. Returns 0 and the position reached,
// or the system error code when the move failed.
uint32_t SeekDevice(HANDLE device, uint64_t offset, uint64_t* reached);
// ReadFile of `bytes` at the current position. False with the system error on failure.
bool ReadDevice(HANDLE device, void* buffer, uint32_t bytes, uint32_t* bytesRead, uint32_t* error);
// DeviceIoControl code 6 (run an Int 21h function) with the register block as
// input and output. False with the system error on failure.
bool Vwin32Call(HANDLE device, Vwin32Registers* registers, uint32_t* error);

}  // namespace platform
}  // namespace restavo
