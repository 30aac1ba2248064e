#include "cli/commands.h"

namespace restavo {
namespace cli {

int RunRecover(const Arguments&) { return UsageError("'recover' is not available yet"); }

}  // namespace cli
}  // namespace restavo
