// Worker threads: an object per thread that, by default, deletes itself and
// closes its handle when the thread's function returns.
#pragma once

#include <windows.h>

namespace restavo {

using AFX_THREADPROC = UINT (*)(void* parameter);

class CWinThread {
 public:
  CWinThread(AFX_THREADPROC proc, void* parameter) : m_pfnThreadProc(proc), m_pThreadParams(parameter) {}
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  bool CreateThread(DWORD flags = 0, UINT stackSize = 0);
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
  bool SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority) != FALSE; }

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  bool m_bAutoDelete = true;

 private:
  static DWORD WINAPI Start(void* self);

  AFX_THREADPROC m_pfnThreadProc;
  void* m_pThreadParams;
};

// Starts `proc(parameter)` on a new thread; with CREATE_SUSPENDED it waits for
// ResumeThread, so that the caller can store the object before the thread can
// end and delete it. Null when the thread cannot be made.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0);

}  // namespace restavo
