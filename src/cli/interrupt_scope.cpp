/*
 * Turns SIGINT into a stop request while a scope lives, restoring the previous handler afterwards.
 */
#include "cli/interrupt_scope.h"

#include <csignal>

namespace restavo {
namespace cli {

namespace {

StopFlag g_stop(false);

extern "C" void OnInterrupt(int) {
  g_stop.store(true);
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

StopFlag& InterruptFlag() { return g_stop; }

CInterruptScope::CInterruptScope() {
  // Clears a stop left by an earlier scope.
  g_stop.store(false);
  m_previous = std::signal(SIGINT, OnInterrupt);
}

CInterruptScope::~CInterruptScope() { std::signal(SIGINT, m_previous); }

}  // namespace cli
}  // namespace restavo
