/*
 * Backs CCriticalSection with a Win32 CRITICAL_SECTION held in a heap-allocated Impl: initialised
 * in the constructor, deleted in the destructor, entered by Lock and left by Unlock.
 */
#include "platform/critical_section.h"
#include "platform/wintypes.h"

namespace restavo {

struct CCriticalSection::Impl {
  CRITICAL_SECTION section;
};

CCriticalSection::CCriticalSection() : m_impl(new Impl) { InitializeCriticalSection(&m_impl->section); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_impl->section); }
void CCriticalSection::Lock() { EnterCriticalSection(&m_impl->section); }
void CCriticalSection::Unlock() { LeaveCriticalSection(&m_impl->section); }

}  // namespace restavo
