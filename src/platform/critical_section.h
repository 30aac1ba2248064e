// The catalogue lock: a critical section (CRITICAL_SECTION on Windows, a mutex
// elsewhere). Not recursive use is assumed nowhere; Windows allows it, so the
// native one allows it too.
#pragma once

#include <memory>

namespace restavo {

class CCriticalSection {
 public:
  CCriticalSection();
  ~CCriticalSection();
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Lock();
  void Unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Holds a critical section for the life of a scope.
class CSectionLock {
 public:
  explicit CSectionLock(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
  ~CSectionLock() { m_section.Unlock(); }
  CSectionLock(const CSectionLock&) = delete;
  CSectionLock& operator=(const CSectionLock&) = delete;

 private:
  CCriticalSection& m_section;
};

}  // namespace restavo
