// restavo.exe's entry: the one application object and the hand-over to the
// class library's start-up, message loop and shut-down.
#include <windows.h>

#include <cstdlib>

#include "app/undelete_app.h"

namespace {
restavo::CUndeleteApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return restavo::AfxWinMain(instance, __argc, __argv);
}
