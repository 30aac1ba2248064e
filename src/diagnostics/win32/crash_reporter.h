// CCrashReporter: the process-wide filter for exceptions that no handler
// caught. It asks the user whether to report, composes a mail with the
// exception code and name, the faulting address, six registers and up to ten
// stack frames, opens it in the user's mail program through a mailto link,
// then hands the exception on to the filter installed before it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace restavo {

// What the reporter does with the user and the shell; tests put their own.
class CCrashReportUser {
 public:
  virtual ~CCrashReportUser() = default;
  // The question: true when the user agrees to report.
  virtual bool AskToReport(const char* question) = 0;
  // Opens the mailto link in the user's mail program; the result is ignored.
  virtual void OpenMailLink(const char* link) = 0;
};

// The real user: a Yes/No message box, then the shell's "open" verb.
CCrashReportUser& DesktopCrashReportUser();

// One step of the walk: a code address and its frame (the frame pointer on
// x86; on x64, where code keeps no frame-pointer chain, the stack pointer).
struct CCrashFrame {
  std::uintptr_t codeAddress;
  std::uintptr_t framePointer;
};

constexpr int kCrashMaxFrames = 200;
constexpr int kCrashReportedFrames = 10;

// Follows a frame-pointer chain: each frame holds the caller's saved frame
// pointer and, one slot above, the return address. Stops before reading
// through a frame that is not writable for two slots, and at a misaligned
// saved frame pointer. Returns the number of valid entries.
int WalkFramePointerChain(std::uintptr_t codeAddress, std::uintptr_t framePointer,
                          CCrashFrame* frames, int capacity);

// The system's exception name without its prefix, from the fixed table, or
// null for a code the table lacks.
const char* KnownExceptionName(DWORD code);

class CCrashReporter {
 public:
  // Installs CrashFilter process-wide; `user` must outlive the reporter.
  explicit CCrashReporter(CCrashReportUser& user = DesktopCrashReportUser());
  // Puts the filter that was installed before back.
  ~CCrashReporter();
  CCrashReporter(const CCrashReporter&) = delete;
  CCrashReporter& operator=(const CCrashReporter&) = delete;

  // The installed filter: the reporter that was constructed last handles it.
  static LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers);

  // Capture, question, report, hand-on; what CrashFilter runs.
  LONG Handle(EXCEPTION_POINTERS* pointers);

  // Captures the exception's code, address, registers and frames.
  void Capture(const EXCEPTION_POINTERS* pointers);
  // The mailto link for the last capture.
  const char* ComposeMailLink();

  // Fields of the last capture, for tests.
  DWORD ExceptionCode() const { return m_exceptionCode; }
  std::uintptr_t ExceptionAddress() const { return m_exceptionAddress; }
  int FrameCount() const { return m_frameCount; }
  const CCrashFrame& Frame(int i) const { return m_frames[i]; }
  // The name the report shows for the last capture.
  const char* ExceptionName();

 private:
  void WalkFrames(const CONTEXT& context);

  CCrashReportUser& m_user;
  LPTOP_LEVEL_EXCEPTION_FILTER m_previousFilter;
  CCrashReporter* m_previousReporter;
  DWORD m_exceptionCode;
  std::uintptr_t m_exceptionAddress;
  // EAX, EBX, ECX, EDX, ESI, EDI (RAX ... RDI on x64), in that order.
  std::uintptr_t m_registers[6];
  std::uintptr_t m_instructionPointer;
  std::uintptr_t m_framePointer;
  int m_frameCount;
  CCrashFrame m_frames[kCrashMaxFrames];
  char m_nameBuffer[512];
  // The report is composed here, not on the heap, which may be what broke.
  char m_linkName[sizeof m_nameBuffer * 3];
  char m_registerPart[2048];
  char m_framePart[kCrashReportedFrames * 48 + 1];
  char m_mailLink[4096];
};

}  // namespace restavo

namespace restavo {

// restavo.exe's reporter, constructed with the program's other static objects
// (crash_reporter_instance.cpp, linked into the program only).
extern CCrashReporter g_crashReporter;

}  // namespace restavo
