/*
 * Tells the shell that a folder now exists at a path, and waits until the notice has been handled.
 */
#include "platform/shell_notify.h"
#include "platform/wintypes.h"

#include <shlobj.h>

namespace restavo {
namespace platform {
namespace detail {

void SendShellFolderCreated(const char* path) {
  SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA | SHCNF_FLUSH, path, nullptr);
}

}  // namespace detail
}  // namespace platform
}  // namespace restavo
