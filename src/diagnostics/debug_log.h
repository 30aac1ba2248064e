// CDebugLog: the trace file "_log.txt" in the current directory. Off unless
// the program was started with the argument "debug"; once on, every line is
// written to the file at once, each formatted line followed by CR LF.
#pragma once

#include <cstdio>

namespace restavo {

class CDebugLog {
 public:
  constexpr CDebugLog() : m_enabled(false), m_hFile(nullptr) {}
  virtual ~CDebugLog();
  CDebugLog(const CDebugLog&) = delete;
  CDebugLog& operator=(const CDebugLog&) = delete;

  // Only while enabled: true creates the file afresh unless it is already
  // open, false closes it.
  void SetLogOpen(bool open);
  // Only while enabled and open: writes the text's bytes, nothing added.
  void LogWrite(const char* text);
  // Only while enabled: the formatted text, then CR LF.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void LogPrintf(const char* format, ...);

  // Switches the log on and opens the file (what the "debug" argument does).
  void SwitchOn();
  // Closes the file and switches the log off again.
  void SwitchOff();
  bool IsEnabled() const { return m_enabled; }
  bool IsOpen() const { return m_hFile != nullptr; }

 private:
  bool m_enabled;
  std::FILE* m_hFile;
};

// The program's one log.
extern CDebugLog g_debugLog;

// The start-up rule: every argument after the program name that reads "debug"
// in any letter case switches `log` on. Returns whether one did.
bool ApplyDebugArguments(CDebugLog& log, int argc, const char* const* argv);

}  // namespace restavo
