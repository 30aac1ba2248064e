// Whether a progress line may be drawn: only when stderr is a terminal, so
// logs and pipes get the plain messages alone.
#pragma once

namespace restavo {
namespace cli {

bool StderrIsTerminal();

}  // namespace cli
}  // namespace restavo
