// The output file system on Windows: the Win32 calls themselves.
#include "platform/output_fs.h"

namespace restavo {
namespace platform {

namespace {

// GetLastError is set by every call, reads of the volume included.
thread_local DWORD g_outputError = 0;

// Saves the thread's error from a failed output call, so a later read of the volume cannot
// overwrite it before LastOutputError asks; success leaves the saved code alone.
bool Noted(bool ok) {
  if (!ok) g_outputError = GetLastError();
  return ok;
}

}  // namespace

OutputFile CreateOutputFile(const char* path) {
  // CREATE_ALWAYS truncates a file already there; share mode 0 keeps others out while it is
  // written.
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  Noted(file != INVALID_HANDLE_VALUE);
  return file;
}

OutputFile OpenExistingForWrite(const char* path) {
  // Unlike most output calls here, a failure is not saved as the output error.
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool WriteOutput(OutputFile file, const void* data, uint32_t bytes) {
  DWORD written = 0;
  const bool ok = WriteFile(file, data, bytes, &written, nullptr) && written == bytes;
  // A short write leaves no system error, so ERROR_DISK_FULL is set for the caller and for the
  // saved output error.
  if (!ok && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);  // a short write
  return Noted(ok);
}

bool SetOutputFileTimes(OutputFile file, const FILETIME* creation, const FILETIME* lastWrite) {
  return SetFileTime(file, creation, nullptr, lastWrite) != 0;
}

void CloseOutput(OutputFile file) { CloseHandle(file); }

DWORD GetAttributes(const char* path) { return GetFileAttributesA(path); }

bool SetAttributes(const char* path, DWORD attributes) { return SetFileAttributesA(path, attributes) != 0; }

bool CreateFolder(const char* path) {
  SECURITY_ATTRIBUTES security;
  security.nLength = sizeof(security);  // 12 bytes in a 32-bit build
  security.lpSecurityDescriptor = nullptr;
  // A null descriptor gives the folder the default security.
  security.bInheritHandle = TRUE;
  return CreateDirectoryA(path, &security) != 0;
}

bool RemoveFolder(const char* path) { return RemoveDirectoryA(path) != 0; }

bool DeleteOutputFile(const char* path) { return DeleteFileA(path) != 0; }

FindHandle FindFirst(const char* pattern, FindEntry* entry) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  // No match, or a failed search, gives null rather than INVALID_HANDLE_VALUE, so callers test for
  // null.
  if (find == INVALID_HANDLE_VALUE) return nullptr;
  entry->name = data.cFileName;
  entry->attributes = data.dwFileAttributes;
  return find;
}

bool FindNext(FindHandle find, FindEntry* entry) {
  WIN32_FIND_DATAA data;
  if (!FindNextFileA(find, &data)) return false;
  entry->name = data.cFileName;
  entry->attributes = data.dwFileAttributes;
  return true;
}

void FindClose(FindHandle find) { ::FindClose(find); }

bool RenameOutputFile(const char* from, const char* to) {
  // MOVEFILE_REPLACE_EXISTING lets the finished file take the place of one already at `to`.
  return Noted(MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0);
}

DWORD LastError() { return GetLastError(); }

// The error saved by this thread's last failed noted call, not the current GetLastError.
DWORD LastOutputError() { return g_outputError; }
void ResetOutputError() { g_outputError = 0; }

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  // FormatMessageA allocates the text; it is copied out and freed, and an unknown code gives an
  // empty string.
  std::string out = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  return out;
}

}  // namespace platform
}  // namespace restavo
