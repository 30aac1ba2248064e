#include "cli/terminal.h"

#ifdef _WIN32
#include "platform/wintypes.h"
#else
#include <unistd.h>
#endif

namespace restavo {
namespace cli {

bool StderrIsTerminal() {
#ifdef _WIN32
  // _isatty is true of any character device, NUL included: a progress line
  // drawn into NUL costs a write per file and shows nothing. Only a console
  // has a console mode.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
  return isatty(2) != 0;
#endif
}

}  // namespace cli
}  // namespace restavo
