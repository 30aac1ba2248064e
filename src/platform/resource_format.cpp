/*
 * Fills a loaded string-table format with one string argument: a first snprintf with no buffer
 * measures the text, the second writes it.
 */
#include <vector>
#include <cstdio>

#include "platform/resource_strings.h"

namespace restavo {

std::string FormatResString(unsigned id, const char* argument) {
  const std::string format = LoadResString(id);
  const int needed = std::snprintf(nullptr, 0, format.c_str(), argument);
  // A format that fails or prints nothing comes back as loaded.
  if (needed <= 0) return format;
  std::vector<char> text(static_cast<size_t>(needed) + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), argument);
  return std::string(text.data(), static_cast<size_t>(needed));
}

}  // namespace restavo
