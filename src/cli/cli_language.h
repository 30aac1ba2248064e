// restavo-cli speaks English, or Chinese when the locale asks for it
// (LC_ALL, LC_MESSAGES or LANG starting with "zh", looked at in that order).
#pragma once

#include <string>

namespace restavo {
namespace cli {

bool SpeaksChinese();

// `english` or `chinese`, as the locale asks.
inline const char* Say(const char* english, const char* chinese) { return SpeaksChinese() ? chinese : english; }

// printf-style fill of the chosen text.
std::string SayFormatted(const char* english, const char* chinese, ...);

}  // namespace cli
}  // namespace restavo
