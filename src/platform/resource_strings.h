// The string table (src/res/strings.h) as text of the catalogue's code page:
// LoadStringA on Windows, the compiled-in table elsewhere.
#pragma once

#include <string>

namespace restavo {

constexpr unsigned IDS_APP_NAME = 57344;
constexpr unsigned IDS_FILE_EXISTS = 61204;
constexpr unsigned IDS_NAME_EMPTY = 61206;
constexpr unsigned IDS_NAME_INVALID = 61207;
constexpr unsigned IDS_NO_DISK_ACCESS = 61214;
constexpr unsigned IDS_CANNOT_RECOVER = 61216;
constexpr unsigned IDS_ERROR_CAPTION = 61217;
constexpr unsigned IDS_FS_NOT_SUPPORTED = 61218;
constexpr unsigned IDS_FIRST_CLUSTER_REUSED = 61330;
constexpr unsigned IDS_GO_ON_AFTER_OUTPUT_FAILURE = 61331;

// Empty when the table has no such entry.
std::string LoadResString(unsigned id);

// printf-style fill of a loaded format with one string argument.
std::string FormatResString(unsigned id, const char* argument);

}  // namespace restavo
