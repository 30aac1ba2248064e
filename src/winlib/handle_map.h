// Which object stands for which window. Every message of every window of
// ours looks its object up here, so the lookup must not leave the process
// (a window property would: under Wine each read is a server round trip).
// Shared by all threads: a window's messages arrive on its own thread, but any
// thread may ask for a window's object.
#pragma once

#include <windows.h>

#include <unordered_map>

namespace restavo {

class CWnd;

class CHandleMap {
 public:
  static void Set(HWND window, CWnd* object);
  static void Remove(HWND window);
  static CWnd* Find(HWND window);
};

}  // namespace restavo
