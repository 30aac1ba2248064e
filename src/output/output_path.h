// Making an output folder path usable and existing: damaged components are
// repaired (or skipped) through the damaged-name question, then every missing
// folder is created, parents first; a chain that cannot be completed is
// removed again from its outermost newly created folder.
#pragma once

#include <climits>

#include <cstddef>

namespace restavo {

// Longest folder path (in bytes, terminator excluded) that is ever created:
// MAX_PATH less its terminator on Windows, the platform's own limit elsewhere.
#ifdef _WIN32
constexpr size_t kMaxFolderPath = 259;
#else
constexpr size_t kMaxFolderPath = PATH_MAX - 1;
#endif
// The size of the path buffers the recovery builds output folders in.
constexpr size_t kOutputPathSize = kMaxFolderPath + 1 > 1024 ? kMaxFolderPath + 1 : 1024;

// Repairs and creates the folder path in `path` (a buffer of `pathSize`
// bytes). The caller clears *skip first; *skipAll already set (skip all was
// chosen earlier in the run) skips a damaged component without asking and
// sets *skip. True when the folder
// exists now, or when the user skipped (*skip: this folder only; *skipAll:
// no more damaged names are to be handled); false when a folder could not be
// created or the repaired path does not fit the buffer. On a true result
// without a skip the buffer holds the repaired path; a skip leaves it as it
// came in, with its slashes turned into backslashes.
bool PrepareOutputPath(char* path, size_t pathSize, bool showErrors, bool* skip, bool* skipAll);

// Creates `path` and any missing parent. `topmostCreated` (kMaxFolderPath + 1
// bytes, empty on entry) receives the first, that is outermost, folder this
// call created; *createdAny is set when anything was created. True when the
// path exists afterwards. Paths of 260 bytes or more are refused silently.
bool CreateFolderChain(const char* path, bool showErrors, char* topmostCreated, bool* createdAny);

}  // namespace restavo
