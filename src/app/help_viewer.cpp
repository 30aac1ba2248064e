/*
 * Opens a compiled help file through HtmlHelpA from hhctrl.ocx. The function is looked up once and
 * cached in a function-local static.
 */
#include "app/help_viewer.h"

#include <windows.h>

namespace restavo {

namespace {
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
constexpr UINT kDisplayTopic = 0;  // HH_DISPLAY_TOPIC
}  // namespace

bool ShowHelpFile(const char* path) {
  // Initialised once, on first call. A failed load is cached as null, so every later call returns
  // false at once. The library is never unloaded.
  static HtmlHelpFunction htmlHelp = [] {
    HMODULE control = ::LoadLibraryA("hhctrl.ocx");
    return control != nullptr ? reinterpret_cast<HtmlHelpFunction>(
                                    reinterpret_cast<void*>(::GetProcAddress(control, "HtmlHelpA")))
                              : nullptr;
  }();
  if (htmlHelp == nullptr || path == nullptr) return false;
  // A missing file returns false without calling the control.
  if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
  return htmlHelp(nullptr, path, kDisplayTopic, 0) != nullptr;
}

}  // namespace restavo
