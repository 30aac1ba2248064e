// The output file system: where recovered files and folders are written.
//
// The calls mirror the Win32 ones the recovery names (CreateFileA, WriteFile,
// SetFileTime, GetFileAttributesA, SetFileAttributesA, CreateDirectoryA,
// RemoveDirectoryA, FindFirstFileA/FindNextFileA, DeleteFileA, FormatMessageA)
// and on Windows are exactly those. The POSIX adapter takes "\" as the path
// separator (and "/" as well), so the same path code serves "C:\out\" and
// "/home/u/out"; ":" is an ordinary name character there, so "file:stream"
// is a separate file beside "file".
#pragma once

#include <cstdint>
#include <string>

#include "platform/wintypes.h"

namespace restavo {
namespace platform {

constexpr DWORD kInvalidFileAttributes = 0xFFFFFFFFu;  // INVALID_FILE_ATTRIBUTES
constexpr DWORD kAttributeReadOnly = 0x01;             // FILE_ATTRIBUTE_READONLY
constexpr DWORD kAttributeDirectory = 0x10;            // FILE_ATTRIBUTE_DIRECTORY
constexpr DWORD kAttributeNormal = 0x80;               // FILE_ATTRIBUTE_NORMAL

// An open output file; kNoFile when none.
using OutputFile = HANDLE;
const OutputFile kNoFile = INVALID_HANDLE_VALUE;

// CreateFileA(GENERIC_WRITE, share none, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL).
OutputFile CreateOutputFile(const char* path);
// CreateFileA(GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING): reopen to set times.
OutputFile OpenExistingForWrite(const char* path);
// WriteFile; true only when every byte was written.
bool WriteOutput(OutputFile file, const void* data, uint32_t bytes);
// SetFileTime with null for what is left alone. Natively only the last-write
// time can be set (utimensat); the creation time is ignored there.
bool SetOutputFileTimes(OutputFile file, const FILETIME* creation, const FILETIME* lastWrite);
void CloseOutput(OutputFile file);

DWORD GetAttributes(const char* path);  // kInvalidFileAttributes when absent
bool SetAttributes(const char* path, DWORD attributes);
bool CreateFolder(const char* path);    // CreateDirectoryA; a trailing separator is allowed
bool RemoveFolder(const char* path);    // RemoveDirectoryA
bool DeleteOutputFile(const char* path);  // DeleteFileA
// MoveFileExA with MOVEFILE_REPLACE_EXISTING (rename natively): a finished
// file takes its final name in one step. On Windows a file renamed over one
// just replaced takes that file's creation time (name tunnelling).
#ifdef _WIN32
constexpr bool kNameTunnelling = true;
#else
constexpr bool kNameTunnelling = false;
#endif
bool RenameOutputFile(const char* from, const char* to);

// FindFirstFileA / FindNextFileA over a pattern "folder\*.*". The first two
// entries are always "." and ".." (the order the Windows volumes give).
struct FindEntry {
  std::string name;
  DWORD attributes;
};
using FindHandle = void*;
FindHandle FindFirst(const char* pattern, FindEntry* entry);  // null when nothing can be listed
bool FindNext(FindHandle find, FindEntry* entry);
void FindClose(FindHandle find);

// Natively a stream "file:name" is a separate file beside "file", renamed,
// timed and removed on its own; on Windows it belongs to the file itself.
#ifdef _WIN32
constexpr bool kStreamsAreSeparateFiles = false;
#else
constexpr bool kStreamsAreSeparateFiles = true;
#endif

// GetLastError after a failed call above.
DWORD LastError();
// The error of the last output file call above that failed since
// ResetOutputError (0: none), whatever other calls did meanwhile: it tells a
// failure of the output (a full disk) from one of the volume being read.
DWORD LastOutputError();
void ResetOutputError();
// FormatMessageA's text for a system error code (user's default language).
std::string SystemErrorText(DWORD code);

}  // namespace platform
}  // namespace restavo
