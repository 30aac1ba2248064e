// Telling the shell that a folder appeared, so open Explorer windows show it.
// A no-op where there is no such shell.
#pragma once

namespace restavo {
namespace platform {

// SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA | SHCNF_FLUSH, path, null) on Windows.
void NotifyFolderCreated(const char* path);

// Tests watch the notifications through an observer called before the shell
// is told. Returns the previous observer; null removes it.
using FolderCreatedObserver = void (*)(const char* path);
FolderCreatedObserver SetFolderCreatedObserver(FolderCreatedObserver observer);

namespace detail {
// The platform's own notification, without the observer.
void SendShellFolderCreated(const char* path);
}  // namespace detail

}  // namespace platform
}  // namespace restavo
