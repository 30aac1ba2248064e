/*
 * Starts worker threads that run an AFX_THREADPROC with its parameter through the static Start
 * trampoline. Start deletes the object afterwards when m_bAutoDelete is set, and the destructor
 * closes the thread handle.
 */
#include "winlib/win_thread.h"

namespace restavo {

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

DWORD WINAPI CWinThread::Start(void* self) {
  auto* thread = static_cast<CWinThread*>(self);
  UINT result = thread->m_pfnThreadProc(thread->m_pThreadParams);
  if (thread->m_bAutoDelete) delete thread;
  return result;
}

bool CWinThread::CreateThread(DWORD flags, UINT stackSize) {
  // Always created suspended so that m_hThread is stored before the thread runs, then resumed
  // unless the caller asked to keep it suspended.
  m_hThread = ::CreateThread(nullptr, stackSize, &CWinThread::Start, this, flags | CREATE_SUSPENDED, &m_nThreadID);
  if (m_hThread == nullptr) return false;
  if ((flags & CREATE_SUSPENDED) == 0) ::ResumeThread(m_hThread);
  return true;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* parameter, int priority, UINT stackSize, DWORD flags) {
  auto* thread = new CWinThread(proc, parameter);
  if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((flags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}

}  // namespace restavo
