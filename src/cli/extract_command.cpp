#include "cli/commands.h"

namespace restavo {
namespace cli {

int RunExtract(const Arguments&) { return UsageError("'extract' is not available yet"); }

}  // namespace cli
}  // namespace restavo
