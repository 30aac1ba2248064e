#include "cli/cli_language.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace restavo {
namespace cli {

bool SpeaksChinese() {
  // The first of these that is set decides, as the C library's own lookup does.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return std::strncmp(value, "zh", 2) == 0;
  }
  return false;
}

std::string SayFormatted(const char* english, const char* chinese, ...) {
  const char* format = Say(english, chinese);
  va_list args;
  va_start(args, chinese);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    out.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return out;
}

}  // namespace cli
}  // namespace restavo
