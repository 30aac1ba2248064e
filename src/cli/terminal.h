// Whether a progress line may be drawn: only when stderr is a terminal, so
// logs and pipes get the plain messages alone.
#pragma once

namespace restavo {
namespace cli {

bool StderrIsTerminal();

// Gives stdout a large buffer when it is not a terminal, as the C library
// does natively; the Windows C library leaves it unbuffered on NUL and other
// character devices, so that a listing costs a system call per character.
void BufferStdout();

}  // namespace cli
}  // namespace restavo
