/*
 * Wraps the shell's folder browser. The start folder, trimmed of a trailing backslash, reaches the
 * dialog's callback through lParam. The callback selects that folder once the dialog is up, and
 * disables OK for a pick that has no file-system path.
 */
#include "ui/folder_picker.h"

#include <shlobj.h>

namespace restavo {

namespace {

int CALLBACK PickerCallback(HWND picker, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    ::SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, data);
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH];
    if (!::SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
      ::SendMessageA(picker, BFFM_ENABLEOK, 0, 0);
    }
  }
  return 0;
}

}  // namespace

std::string PickerStartFolder(const std::string& folder) {
  std::string start = folder;
  // Requiring a length over 3 spares drive roots: "C:\" stays as it is, and "C:\data\" becomes
  // "C:\data".
  if (start.size() > 3 && start.back() == '\\') start.pop_back();
  return start;
}

std::string BrowseForFolder(const std::string& startFolder, const char* title, HWND owner, bool* chosen) {
  *chosen = false;
  std::string start = PickerStartFolder(startFolder);
  BROWSEINFOA browse = {};
  browse.hwndOwner = owner;
  browse.lpszTitle = title;
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = PickerCallback;
  // SHBrowseForFolderA returns only after the dialog closes, so this pointer into start stays
  // valid for every callback.
  browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
  LPITEMIDLIST picked = ::SHBrowseForFolderA(&browse);
  std::string result = startFolder;
  if (picked != nullptr) {
    char path[MAX_PATH] = "";
    if (::SHGetPathFromIDListA(picked, path)) {
      result = path;
      *chosen = true;
    }
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator != nullptr) {
      allocator->Free(picked);
      allocator->Release();
    }
  }
  return result;
}

}  // namespace restavo
