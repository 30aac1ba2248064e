#include "platform/unseen_sends.h"

#include <atomic>

namespace restavo {

namespace {

// Read by the workers, written by a test between runs.
std::atomic<bool> g_skipUnseenSends{true};

}  // namespace

bool SkipUnseenSends() { return g_skipUnseenSends.load(std::memory_order_relaxed); }

void SetSkipUnseenSends(bool skip) { g_skipUnseenSends.store(skip, std::memory_order_relaxed); }

}  // namespace restavo
