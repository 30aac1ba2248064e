// restavo.exe: the frame window with its menu, accelerators and icon
// (resource 128). The application class and the real frame fill it in later.
#include <windows.h>
#include <commctrl.h>

#include "resource.h"

namespace {

const char kFrameClass[] = "RestavoFrame";

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Exit is a close request, as the platform frame does it.
      if (LOWORD(wParam) == ID_APP_EXIT) PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSA frameClass = {};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = instance;
  frameClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
  frameClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  frameClass.lpszClassName = kFrameClass;
  if (!RegisterClassA(&frameClass)) return 1;

  char title[64] = "Restavo 2.5";
  LoadStringA(instance, IDR_MAINFRAME, title, sizeof(title));
  HWND frame = CreateWindowA(kFrameClass, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                             nullptr, LoadMenuA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME)), instance, nullptr);
  if (frame == nullptr) return 1;
  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME));
  ShowWindow(frame, showCommand);
  UpdateWindow(frame);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (accelerators != nullptr && TranslateAcceleratorA(frame, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
