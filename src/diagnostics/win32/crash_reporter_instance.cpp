// The program's crash reporter. Linked into restavo.exe only (not into the
// library the tests and the command-line tool share), so that the filter is
// installed during the program's static initialisation and nowhere else.
#include "diagnostics/win32/crash_reporter.h"

namespace restavo {

CCrashReporter g_crashReporter;

}  // namespace restavo
