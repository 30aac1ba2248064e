// Ctrl-C during a recovery: the first interrupt asks the run to stop between
// clusters, as the GUI's stop command does; a second one (a read hanging on a
// failing disk never reaches the next look at the flag) ends the program.
#pragma once

#include "volume/disk_volume.h"

namespace restavo {
namespace cli {

// Set by an interrupt while a CInterruptScope is alive.
StopFlag& InterruptFlag();

// Exit status after an interrupt, as shells report a program ended by SIGINT.
constexpr int kInterruptedExitStatus = 130;

class CInterruptScope {
 public:
  CInterruptScope();
  ~CInterruptScope();
  CInterruptScope(const CInterruptScope&) = delete;
  CInterruptScope& operator=(const CInterruptScope&) = delete;

 private:
  void (*m_previous)(int);
};

}  // namespace cli
}  // namespace restavo
