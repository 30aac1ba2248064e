/*
 * Reports a new folder first to any observer a test installed, then to the platform shell; the
 * observer sits in an atomic, so any thread may swap it.
 */
#include "platform/shell_notify.h"

#include <atomic>

namespace restavo {
namespace platform {

namespace {
std::atomic<FolderCreatedObserver> g_observer{nullptr};
}  // namespace

void NotifyFolderCreated(const char* path) {
  if (path == nullptr) return;
  if (FolderCreatedObserver observer = g_observer.load()) observer(path);
  detail::SendShellFolderCreated(path);
}

FolderCreatedObserver SetFolderCreatedObserver(FolderCreatedObserver observer) {
  return g_observer.exchange(observer);
}

}  // namespace platform
}  // namespace restavo
