// The restavo-cli commands. Each takes the arguments after its name and
// returns the process exit code: 0 success, 1 something could not be
// recovered, 2 bad arguments or an unusable source.
#pragma once

#include <string>
#include <vector>

namespace restavo {
namespace cli {

using Arguments = std::vector<std::string>;

int RunList(const Arguments& args);
int RunExtract(const Arguments& args);
int RunRecover(const Arguments& args);

// Prints "restavo-cli: <message>" on stderr and returns 2.
int UsageError(const std::string& message);

}  // namespace cli
}  // namespace restavo
