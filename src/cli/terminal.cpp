#include "cli/terminal.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace restavo {
namespace cli {

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(2) != 0;
#else
  return isatty(2) != 0;
#endif
}

void BufferStdout() {
#ifdef _WIN32
  if (_isatty(1) == 0) std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
#endif
}

}  // namespace cli
}  // namespace restavo
