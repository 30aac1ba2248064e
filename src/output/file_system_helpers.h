// Small operations on ANSI path strings and on the output file system: what
// preparing and cleaning up an output folder needs. All work in place on
// caller-owned, zero-terminated buffers and keep no state.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

namespace restavo {

// True when the last character of `path` is "\\" or "/", walked a character
// at a time (in code page 936 a second byte may be 0x5C).
bool EndsInSeparator(const std::string& path);

// toForward false: every "/" becomes "\"; true: every "\" becomes "/".
void ConvertSlashes(char* path, bool toForward);

// Removes the leading bytes of value 0x20 or below (control bytes and blanks).
void TrimLeadingBlanks(char* text);
// Cuts off the trailing bytes of value 0x20 or below.
void TrimTrailingBlanks(char* text);

// Turns slashes into backslashes, trims trailing blanks and drops one trailing
// backslash unless the path is a bare drive root such as "C:\".
void NormalizeFolderPath(char* path);

// Writes folder and name into `out` (of `outSize` bytes) with one backslash
// between them; leading separators of the name and leading spaces of the
// folder are skipped, and no backslash is added after "C:" or a folder that
// already ends in one. Returns false (and writes an empty text when it can)
// if an argument is null or the result would not fit.
bool JoinPath(char* out, size_t outSize, const char* folder, const char* name);

// Deletes the folder with everything in it. True when the path is gone
// afterwards (or never existed).
bool RemoveFolderTree(const char* folderPath);

// Clears the file's attributes (read-only included), then deletes it.
bool ForceDeleteFile(const char* filePath);

// Shows the system's text for a Win32 error code under the caption "错误",
// with the error icon.
void ShowSystemError(DWORD code);

}  // namespace restavo
