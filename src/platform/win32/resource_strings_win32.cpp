/*
 * Loads a string-table entry of the running module, cut to 1023 bytes; empty when the entry is
 * missing.
 */
#include "platform/resource_strings.h"
#include "platform/wintypes.h"

namespace restavo {

std::string LoadResString(unsigned id) {
  char buffer[1024];
  const int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof(buffer));
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace restavo
