/*
 * Keeps one process-wide map from window handles to their objects behind a single critical
 * section, so Set, Remove and Find may be called on any thread. Set replaces any entry for the
 * same handle, Find returns null for a handle it does not know, and removing an unknown handle
 * does nothing.
 */
#include "winlib/handle_map.h"

namespace restavo {

namespace {

struct Map {
  Map() { ::InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  std::unordered_map<HWND, CWnd*> objects;
};

// Never destroyed: windows may still come and go while static objects end.
Map& TheMap() {
  static Map* map = new Map();
  return *map;
}

}  // namespace

void CHandleMap::Set(HWND window, CWnd* object) {
  Map& map = TheMap();
  ::EnterCriticalSection(&map.lock);
  map.objects[window] = object;
  ::LeaveCriticalSection(&map.lock);
}

void CHandleMap::Remove(HWND window) {
  Map& map = TheMap();
  ::EnterCriticalSection(&map.lock);
  map.objects.erase(window);
  ::LeaveCriticalSection(&map.lock);
}

CWnd* CHandleMap::Find(HWND window) {
  Map& map = TheMap();
  ::EnterCriticalSection(&map.lock);
  auto found = map.objects.find(window);
  CWnd* object = found != map.objects.end() ? found->second : nullptr;
  ::LeaveCriticalSection(&map.lock);
  return object;
}

}  // namespace restavo
