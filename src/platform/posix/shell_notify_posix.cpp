// No desktop shell is told natively: file managers watch folders themselves.
#include "platform/shell_notify.h"

namespace restavo {
namespace platform {
namespace detail {

void SendShellFolderCreated(const char*) {}

}  // namespace detail
}  // namespace platform
}  // namespace restavo
