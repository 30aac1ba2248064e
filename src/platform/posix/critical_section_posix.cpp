#include <mutex>

#include "platform/critical_section.h"

namespace restavo {

// Windows critical sections may be entered again by their owner; so may this one.
struct CCriticalSection::Impl {
  std::recursive_mutex mutex;
};

CCriticalSection::CCriticalSection() : m_impl(new Impl) {}
CCriticalSection::~CCriticalSection() = default;
void CCriticalSection::Lock() { m_impl->mutex.lock(); }
void CCriticalSection::Unlock() { m_impl->mutex.unlock(); }

}  // namespace restavo
