#include "cli/terminal.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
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

void BufferStdout() {
#ifdef _WIN32
  // _isatty is true for any character device, NUL included, and the C
  // library then writes character by character; only a console stays so.
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
#endif
}

}  // namespace cli
}  // namespace restavo
