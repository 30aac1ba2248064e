// The shell's folder picker, opened on a given folder.
#pragma once

#include <string>

#include <windows.h>

namespace restavo {

// The folder the user chose (*chosen set), or `startFolder` unchanged when the
// picker was cancelled or what was picked has no file-system path.
std::string BrowseForFolder(const std::string& startFolder, const char* title, HWND owner, bool* chosen);

// The folder the picker is opened on: one final backslash dropped, except
// from a drive root ("C:\").
std::string PickerStartFolder(const std::string& folder);

}  // namespace restavo
