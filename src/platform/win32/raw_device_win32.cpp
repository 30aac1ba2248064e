// Raw sector access on Windows: the volume device "\\.\X:" on the NT family,
// the vwin32 device on Windows 9x. A drive letter registered with an image
// path opens that file instead, so the CLI can read images here too.
#include "platform/raw_device.h"

#include <winioctl.h>

namespace restavo {
namespace platform {



bool QueryOsVersion(OsVersion* version) {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);  // 148
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
  version->majorVersion = info.dwMajorVersion;
  version->minorVersion = info.dwMinorVersion;
  version->buildNumber = info.dwBuildNumber;
  version->platformId = info.dwPlatformId;
  return true;
}

HANDLE OpenVolumeDevice(char letter) {
  const std::string image = RegisteredDriveImage(letter);
  if (!image.empty()) {
    return CreateFileA(image.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  char path[] = "\\\\.\\C:";
  path[4] = letter;
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE OpenVwin32Device() {
  return CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

void CloseDevice(HANDLE device) { CloseHandle(device); }

uint64_t DeviceSize(HANDLE device) {
  LARGE_INTEGER size;
  if (GetFileSizeEx(device, &size) && size.QuadPart > 0) return static_cast<uint64_t>(size.QuadPart);
  // A disk device has no file size; its geometry says how long it is.
  GET_LENGTH_INFORMATION length;
  DWORD returned = 0;
  if (DeviceIoControl(device, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof(length), &returned, nullptr))
    return static_cast<uint64_t>(length.Length.QuadPart);
  return 0;
}

uint32_t SeekDevice(HANDLE device, uint64_t offset, uint64_t* reached) {
  LONG high = static_cast<LONG>(offset >> 32);
  const DWORD low = SetFilePointer(device, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER) {
    const DWORD error = GetLastError();
    if (error != 0) return error;
  }
  *reached = (static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low;
  return 0;
}

bool ReadDevice(HANDLE device, void* buffer, uint32_t bytes, uint32_t* bytesRead, uint32_t* error) {
  DWORD got = 0;
  if (!ReadFile(device, buffer, bytes, &got, nullptr)) {
    *error = GetLastError();
    *bytesRead = 0;
    return false;
  }
  *bytesRead = got;
  return true;
}

bool Vwin32Call(HANDLE device, Vwin32Registers* registers, uint32_t* error) {
  DWORD returned = 0;
  if (!DeviceIoControl(device, kVwin32DosCall, registers, sizeof(*registers), registers,
                       sizeof(*registers), &returned, nullptr)) {
    *error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace platform
}  // namespace restavo
