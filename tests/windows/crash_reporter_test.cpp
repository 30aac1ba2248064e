// The crash reporter: the mail link it composes, the frame walk, the
// question's answer, and the hand-on to the filter installed before it, in
// process on made-up exceptions; and once end to end in a child process that
// really crashes.
#include "diagnostics/win32/crash_reporter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace restavo {
namespace test {

namespace {

// Answers the question as told and keeps what the reporter shows and opens.
class CRecordingUser : public CCrashReportUser {
 public:
  explicit CRecordingUser(bool agree) : m_agree(agree) {}
  bool AskToReport(const char* question) override {
    m_question = question;
    return m_agree;
  }
  void OpenMailLink(const char* link) override { m_links.push_back(link); }

  bool m_agree;
  std::string m_question;
  std::vector<std::string> m_links;
};

// The filter installed before the reporter; records what it was handed.
EXCEPTION_POINTERS* g_handedOn = nullptr;
int g_handOnCalls = 0;
LONG WINAPI RecordingPreviousFilter(EXCEPTION_POINTERS* pointers) {
  g_handedOn = pointers;
  ++g_handOnCalls;
  return EXCEPTION_EXECUTE_HANDLER;
}

// Installs `previous` for the test's duration and restores what was there.
class CFilterScope {
 public:
  explicit CFilterScope(LPTOP_LEVEL_EXCEPTION_FILTER previous) : m_saved(::SetUnhandledExceptionFilter(previous)) {
    g_handedOn = nullptr;
    g_handOnCalls = 0;
  }
  ~CFilterScope() { ::SetUnhandledExceptionFilter(m_saved); }

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER m_saved;
};

std::string Word(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, sizeof(void*) == 8 ? "%016llX" : "%08llX",
                static_cast<unsigned long long>(value));
  return text;
}

// A made-up exception whose stack holds nothing but a zero return address, so
// that exactly one frame is reported.
struct MadeUpException {
  EXCEPTION_RECORD record = {};
  CONTEXT context = {};
  EXCEPTION_POINTERS pointers = {&record, &context};
  std::uintptr_t stack[4] = {0, 0, 0, 0};

  explicit MadeUpException(DWORD code) {
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<void*>(0x1234);
#if defined(_M_X64) || defined(__x86_64__)
    context.Rax = 0x11, context.Rbx = 0x22, context.Rcx = 0x33, context.Rdx = 0x44, context.Rsi = 0x55;
    context.Rdi = 0x66;
    context.Rip = 0x1234;
    context.Rsp = reinterpret_cast<DWORD64>(stack);
#else
    context.Eax = 0x11, context.Ebx = 0x22, context.Ecx = 0x33, context.Edx = 0x44, context.Esi = 0x55;
    context.Edi = 0x66;
    context.Eip = 0x1234;
    context.Ebp = reinterpret_cast<DWORD>(stack);
#endif
  }
};

const char kLinkStart[] = "mailto:restavo-support@velmark.net?subject=Restavo2.5 Error Report&body=";

}  // namespace

TEST(CrashReporterTest, AgreedReportOpensTheMailThenHandsOnToThePreviousFilter) {
  CFilterScope scope(RecordingPreviousFilter);
  CRecordingUser user(true);
  CCrashReporter reporter(user);
  MadeUpException crash(0xC0000005);

  EXPECT_EQ(CCrashReporter::CrashFilter(&crash.pointers), EXCEPTION_EXECUTE_HANDLER);
  EXPECT_EQ(g_handOnCalls, 1);
  EXPECT_EQ(g_handedOn, &crash.pointers);
  EXPECT_EQ(user.m_question.rfind("应用程序在您的系统中不幸地遇到一个问题", 0), 0u);
  ASSERT_EQ(user.m_links.size(), 1u);
  const std::string w = sizeof(void*) == 8 ? "R" : "E";
  const std::string expected =
      std::string(kLinkStart) + "Built on Aug 24 2005  Exception: C0000005 ACCESS_VIOLATION  IP: " + Word(0x1234) +
      "%0d%0a" + w + "AX:" + Word(0x11) + "  " + w + "BX:" + Word(0x22) + "  " + w + "CX:" + Word(0x33) + "  " + w +
      "DX:" + Word(0x44) + "  " + w + "SI:" + Word(0x55) + "  " + w + "DI:" + Word(0x66) + "%0d%0a" + Word(0x1234) +
      "  " + Word(reinterpret_cast<std::uintptr_t>(crash.stack)) + "%0d%0a";
  EXPECT_EQ(user.m_links[0], expected);
}

TEST(CrashReporterTest, DeclinedReportOpensNothingAndStillHandsOn) {
  CFilterScope scope(RecordingPreviousFilter);
  CRecordingUser user(false);
  CCrashReporter reporter(user);
  MadeUpException crash(0xC0000094);
  EXPECT_EQ(CCrashReporter::CrashFilter(&crash.pointers), EXCEPTION_EXECUTE_HANDLER);
  EXPECT_TRUE(user.m_links.empty());
  EXPECT_EQ(g_handedOn, &crash.pointers);
}

TEST(CrashReporterTest, WithoutAPreviousFilterTheSystemDecides) {
  CFilterScope scope(nullptr);
  CRecordingUser user(true);
  {
    CCrashReporter reporter(user);
    MadeUpException crash(0x80000003);
    EXPECT_EQ(CCrashReporter::CrashFilter(&crash.pointers), EXCEPTION_CONTINUE_SEARCH);
    ASSERT_EQ(user.m_links.size(), 1u);
    EXPECT_NE(user.m_links[0].find("Exception: 80000003 BREAKPOINT  IP: "), std::string::npos);
  }
  // Removal puts back what was there: nothing, so a stray call does nothing.
  EXPECT_EQ(::SetUnhandledExceptionFilter(nullptr), nullptr);
}

// A code outside the table takes NTDLL's message. Those end with a line break
// and may carry inserts: the link keeps them escaped, never raw.
TEST(CrashReporterTest, UnnamedCodeTakesTheSystemMessageEscapedForTheLink) {
  CFilterScope scope(nullptr);
  CRecordingUser user(true);
  CCrashReporter reporter(user);
  for (DWORD code : {DWORD(0xC0000017), DWORD(0xC0000135), DWORD(0xE0001234)}) {
    SCOPED_TRACE(code);
    MadeUpException crash(code);
    user.m_links.clear();
    reporter.Handle(&crash.pointers);
    ASSERT_EQ(user.m_links.size(), 1u);
    const std::string& link = user.m_links[0];
    EXPECT_EQ(link.find_first_of("\r\n"), std::string::npos);
    for (size_t at = link.find('%'); at != std::string::npos; at = link.find('%', at + 1))
      EXPECT_TRUE(at + 2 < link.size() && isxdigit(static_cast<unsigned char>(link[at + 1])) &&
                  isxdigit(static_cast<unsigned char>(link[at + 2])))
          << "raw percent sign at " << at << " in " << link;
    char message[512] = {};
    if (::FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ::GetModuleHandleA("NTDLL.DLL"),
                         code, 0, message, sizeof message, nullptr) != 0) {
      // The message's first word shows in the report.
      std::string first(message, std::strcspn(message, " \r\n%&#?+\"<>"));
      EXPECT_NE(link.find(first), std::string::npos) << link;
    }
  }
  EXPECT_STREQ(KnownExceptionName(0xC00000FD), "STACK_OVERFLOW");
  EXPECT_EQ(KnownExceptionName(0xC0000017), nullptr);
}

// The frame-pointer chain of the 32-bit build, walked over made-up frames
// laid out as the compiler lays them: [saved frame pointer, return address].
TEST(CrashReporterTest, FramePointerChainWalk) {
  std::vector<std::uintptr_t> stack(64, 0);
  auto at = [&](size_t slot) { return reinterpret_cast<std::uintptr_t>(&stack[slot]); };
  CCrashFrame frames[kCrashMaxFrames];

  // Three frames; the last one's saved frame pointer is 0.
  stack[0] = at(8), stack[1] = 0xA1;
  stack[8] = at(16), stack[9] = 0xA2;
  stack[16] = 0, stack[17] = 0xA3;
  ASSERT_EQ(WalkFramePointerChain(0xA0, at(0), frames, kCrashMaxFrames), 3);
  EXPECT_EQ(frames[0].codeAddress, 0xA0u);
  EXPECT_EQ(frames[0].framePointer, at(0));
  EXPECT_EQ(frames[1].codeAddress, 0xA1u);
  EXPECT_EQ(frames[1].framePointer, at(8));
  EXPECT_EQ(frames[2].codeAddress, 0xA2u);
  EXPECT_EQ(frames[2].framePointer, at(16));

  // A misaligned saved frame pointer ends the walk before its frame counts.
  stack[8] = at(16) + 1;
  EXPECT_EQ(WalkFramePointerChain(0xA0, at(0), frames, kCrashMaxFrames), 1);
  // A frame pointer that cannot be written is not followed at all.
  EXPECT_EQ(WalkFramePointerChain(0xA0, 0, frames, kCrashMaxFrames), 0);
  // A chain that loops stops at the capacity.
  stack[0] = at(0);
  EXPECT_EQ(WalkFramePointerChain(0xA0, at(0), frames, kCrashMaxFrames), kCrashMaxFrames);
}

namespace {

// A real exception raised some twenty calls deep and reported from a
// vectored handler, which sees it before any frame handler does.
constexpr DWORD kDeepException = 0xE0000D0Eu;
CCrashReporter* g_deepReporter = nullptr;

LONG CALLBACK ReportDeepException(EXCEPTION_POINTERS* pointers) {
  if (pointers->ExceptionRecord->ExceptionCode != kDeepException) return EXCEPTION_CONTINUE_SEARCH;
  g_deepReporter->Handle(pointers);
  return EXCEPTION_CONTINUE_EXECUTION;
}

__attribute__((noinline)) void RaiseDeep(int depth, volatile int* sink) {
  if (depth == 0) {
    ::RaiseException(kDeepException, 0, 0, nullptr);
    return;
  }
  RaiseDeep(depth - 1, sink);
  *sink += depth;  // keeps the call from becoming a jump
}

}  // namespace

TEST(CrashReporterTest, ReportsTheFirstTenFramesOfADeepStack) {
  CFilterScope scope(nullptr);
  CRecordingUser user(true);
  CCrashReporter reporter(user);
  g_deepReporter = &reporter;
  PVOID handler = ::AddVectoredExceptionHandler(1, ReportDeepException);
  volatile int sink = 0;
  RaiseDeep(20, &sink);
  ::RemoveVectoredExceptionHandler(handler);
  EXPECT_GT(reporter.FrameCount(), 20);
  ASSERT_EQ(user.m_links.size(), 1u);
  // One break after the registers, ten frame lines, the closing break.
  const std::string& link = user.m_links[0];
  size_t breaks = 0;
  for (size_t at = link.find("%0d%0a"); at != std::string::npos; at = link.find("%0d%0a", at + 1)) ++breaks;
  EXPECT_EQ(breaks, 12u) << link;
}

// ---- end to end: a child process that crashes --------------------------------

namespace {

const char kReportFileVariable[] = "RESTAVO_CRASH_REPORT_FILE";

void AppendLine(const std::string& line) {
  const char* path = std::getenv(kReportFileVariable);
  if (path == nullptr) return;
  if (std::FILE* file = std::fopen(path, "ab")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

class CFileUser : public CCrashReportUser {
 public:
  bool AskToReport(const char* question) override {
    AppendLine(std::string("question: ") + question);
    return true;
  }
  void OpenMailLink(const char* link) override { AppendLine(std::string("link: ") + link); }
};

CCrashReporter* g_childReporter = nullptr;

LONG WINAPI ChildPreviousFilter(EXCEPTION_POINTERS* pointers) {
  char line[96];
  std::snprintf(line, sizeof line, "handed on: %08lX %s", pointers->ExceptionRecord->ExceptionCode,
                reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress) ==
                        g_childReporter->ExceptionAddress()
                    ? "same"
                    : "other");
  AppendLine(line);
  // The system then ends the process with the exception's code.
  return EXCEPTION_EXECUTE_HANDLER;
}

__attribute__((noinline)) void WriteThrough(volatile std::uintptr_t address) {
  *reinterpret_cast<volatile int*>(address) = 1;
}

}  // namespace

// Run only as the child of the test below.
TEST(CrashReporterChild, DISABLED_CrashesWithAnAccessViolation) {
  ::SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
  ::SetUnhandledExceptionFilter(ChildPreviousFilter);
  static CFileUser user;
  static CCrashReporter reporter(user);
  g_childReporter = &reporter;
  WriteThrough(16);
  AppendLine("survived");
}

TEST(CrashReporterTest, ChildThatCrashesMailsTheReportAndEndsThroughThePreviousFilter) {
  const std::string reportFile = ScratchFile("crash_reporter", "report.txt");
  char self[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  std::string command = std::string("\"") + self +
                        "\" --gtest_filter=CrashReporterChild.DISABLED_CrashesWithAnAccessViolation"
                        " --gtest_also_run_disabled_tests --gtest_catch_exceptions=0";
  ::SetEnvironmentVariableA(kReportFileVariable, reportFile.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
  ::SetEnvironmentVariableA(kReportFileVariable, nullptr);
  ASSERT_TRUE(started);
  // A safety net only: the child ends at once when it works.
  const DWORD waited = ::WaitForSingleObject(process.hProcess, 120000);
  if (waited != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 1);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the crashed child hung";
  EXPECT_EQ(status, 0xC0000005u);

  std::ifstream in(reportFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::string report = text.str();
  EXPECT_NE(report.find("question: 应用程序在您的系统中不幸地遇到一个问题"), std::string::npos) << report;
  EXPECT_NE(report.find("handed on: C0000005 same"), std::string::npos) << report;
  EXPECT_EQ(report.find("survived"), std::string::npos);

  const std::string hex = sizeof(void*) == 8 ? "[0-9A-F]{16}" : "[0-9A-F]{8}";
  const std::string r = sizeof(void*) == 8 ? "R" : "E";
  const std::regex mail(
      "link: mailto:restavo-support@velmark\\.net\\?subject=Restavo2\\.5 Error Report&body="
      "Built on Aug 24 2005  Exception: C0000005 ACCESS_VIOLATION  IP: (" + hex + ")%0d%0a" +
      r + "AX:" + hex + "  " + r + "BX:" + hex + "  " + r + "CX:" + hex + "  " + r + "DX:" + hex + "  " + r + "SI:" +
      hex + "  " + r + "DI:" + hex + "((?:%0d%0a" + hex + "  " + hex + "){1,10})%0d%0a\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(report, match, mail)) << report;
  // The first frame is the faulting instruction itself.
  EXPECT_EQ(match[2].str().substr(6, 2 * sizeof(void*)), match[1].str());
}

}  // namespace test
}  // namespace restavo
