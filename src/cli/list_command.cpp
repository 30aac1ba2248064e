#include "cli/commands.h"

namespace restavo {
namespace cli {

int RunList(const Arguments&) { return UsageError("'list' is not available yet"); }

}  // namespace cli
}  // namespace restavo
