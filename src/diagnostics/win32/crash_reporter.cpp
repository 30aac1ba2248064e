/*
 * Reports exceptions that no handler caught. Each CCrashReporter pushes itself onto a chain
 * through g_activeReporter and installs CrashFilter, which forwards to the newest reporter's
 * Handle. There, Capture records the code, address, six registers and a stack walk, and the user
 * is asked. ComposeMailLink then turns the capture into a mailto link in member arrays, and the
 * exception goes on to the filter installed earlier. ComposeMailLink and ExceptionName read only
 * what the last Capture stored.
 */
#include "diagnostics/win32/crash_reporter.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

namespace restavo {

namespace {

// Passed to AskToReport as UTF-8 and widened there for the message box.
const char kQuestion[] =
    "应用程序在您的系统中不幸地遇到一个问题，现在它将被关闭。然而您可以发送一个带有我们所需要修复此问题的"
    "错误报告。如果您选择继续，一封邮件信息将被生成。您可以编辑它或发送它到我们的支持团队。此信息不会自动"
    "发送有关您的隐私。我们将尽快为您提供全方位的支持。您想要继续吗？";

// "%%0d%%0a" is the mail link's escaped line break once printf has run.
#if defined(_M_X64) || defined(__x86_64__)
#define RESTAVO_CRASH_WORD "%016llX"
using ReportWord = unsigned long long;
#else
// On 32-bit builds a word prints as 8 hex digits and ReportWord is unsigned int, so each cast
// argument matches %X; the x64 branch pairs 16 digits with unsigned long long and %llX.
#define RESTAVO_CRASH_WORD "%08X"
using ReportWord = unsigned int;
#endif

// ComposeMailLink fills it with the code, the escaped name, the exception address as IP and the
// six registers in m_registers order.
const char kRegisterFormat[] =
    "Built on Aug 24 2005  Exception: %08X %s  IP: " RESTAVO_CRASH_WORD
#if defined(_M_X64) || defined(__x86_64__)
    "%%0d%%0aRAX:" RESTAVO_CRASH_WORD "  RBX:" RESTAVO_CRASH_WORD "  RCX:" RESTAVO_CRASH_WORD
    "  RDX:" RESTAVO_CRASH_WORD "  RSI:" RESTAVO_CRASH_WORD "  RDI:" RESTAVO_CRASH_WORD;
#else
    "%%0d%%0aEAX:" RESTAVO_CRASH_WORD "  EBX:" RESTAVO_CRASH_WORD "  ECX:" RESTAVO_CRASH_WORD
    "  EDX:" RESTAVO_CRASH_WORD "  ESI:" RESTAVO_CRASH_WORD "  EDI:" RESTAVO_CRASH_WORD;
#endif
// On x64 each frame line is 6 + 16 + 2 + 16 = 40 characters, so ten of them fit in m_framePart's
// 481 bytes.
const char kFrameFormat[] = "%%0d%%0a" RESTAVO_CRASH_WORD "  " RESTAVO_CRASH_WORD;
const char kMailLinkFormat[] =
    "mailto:restavo-support@velmark.net?subject=Restavo2.5 Error Report&body=%s%s%%0d%%0a";

struct NamedCode {
  DWORD code;
  const char* name;
};

const NamedCode kExceptionNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// The system's messages end with a line break and may hold "%1"-style inserts
// and other characters a mail link reads as syntax: those are escaped, and the
// closing line break dropped, so the name cannot cut or garble the link.
void CopyAsLinkText(const char* text, char* out, size_t outSize) {
  // Example: "Access 100%\r\n" becomes "Access 100%25", with the line break trimmed and the
  // percent sign escaped.
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
    --length;
  static const char kHex[] = "0123456789ABCDEF";
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool escape = c < 0x20 || c == 0x7F || std::strchr("%&#?+\"<>", c) != nullptr;
    const size_t needed = escape ? 3 : 1;
    // The >= keeps a byte for the terminator, and a character that does not fit whole ends the
    // copy, so no escape is cut in half.
    if (used + needed >= outSize) break;
    if (escape) {
      out[used++] = '%';
      out[used++] = kHex[c >> 4];
      out[used++] = kHex[c & 15];
    } else {
      out[used++] = static_cast<char>(c);
    }
  }
  out[used] = '\0';
}

class CDesktopCrashReportUser : public CCrashReportUser {
 public:
  bool AskToReport(const char* question) override {
    // The text is UTF-8 in the source; the wide call shows it on any code page.
    static wchar_t text[512];
    // A failed conversion, such as a text over 511 wide characters, shows an empty message rather
    // than an unterminated one; the static buffer needs no stack or heap space.
    if (MultiByteToWideChar(CP_UTF8, 0, question, -1, text, 512) == 0) text[0] = L'\0';
    return MessageBoxW(nullptr, text, L"Restavo", MB_ICONERROR | MB_YESNO) == IDYES;
  }
  void OpenMailLink(const char* link) override {
    // The shell's open verb hands the mailto link to the mail program registered for it; the
    // result is not checked.
    ShellExecuteA(nullptr, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
  }
};

CCrashReporter* g_activeReporter = nullptr;

}  // namespace

// Built on first call, so it exists when g_crashReporter's default argument calls this during
// static initialisation, whatever order other files' statics run in.
CCrashReportUser& DesktopCrashReportUser() {
  static CDesktopCrashReportUser user;
  return user;
}

int WalkFramePointerChain(std::uintptr_t codeAddress, std::uintptr_t framePointer, CCrashFrame* frames,
                          int capacity) {
  constexpr std::uintptr_t kSlot = sizeof(std::uintptr_t);
  for (int i = 0; i < capacity; ++i) {
    // Entry i is stored before its frame is checked, and both stops return i, so that entry is
    // left uncounted; slot 0 of a frame gives the next frame pointer, slot 1 the next code
    // address.
    frames[i] = {codeAddress, framePointer};
    if (IsBadWritePtr(reinterpret_cast<void*>(framePointer), 2 * kSlot)) return i;
    const std::uintptr_t* frame = reinterpret_cast<const std::uintptr_t*>(framePointer);
    codeAddress = frame[1];
    framePointer = frame[0];
    if (framePointer % kSlot != 0) return i;
  }
  return capacity;
}

const char* KnownExceptionName(DWORD code) {
  for (const NamedCode& entry : kExceptionNames)
    if (entry.code == code) return entry.name;
  return nullptr;
}

CCrashReporter::CCrashReporter(CCrashReportUser& user)
    : m_user(user),
      m_previousFilter(nullptr),
      m_previousReporter(g_activeReporter),
      m_exceptionCode(0),
      m_exceptionAddress(0),
      m_registers(),
      m_instructionPointer(0),
      m_framePointer(0),
      m_frameCount(0),
      m_frames(),
      m_nameBuffer(),
      m_linkName(),
      m_registerPart(),
      m_framePart(),
      m_mailLink() {
  // Set before the filter goes in, so a fault right after installation already finds this
  // reporter.
  g_activeReporter = this;
  m_previousFilter = SetUnhandledExceptionFilter(&CCrashReporter::CrashFilter);
}

// With several reporters, the chain comes back whole only when they are destroyed in reverse order
// of construction.
CCrashReporter::~CCrashReporter() {
  SetUnhandledExceptionFilter(m_previousFilter);
  g_activeReporter = m_previousReporter;
}

LONG WINAPI CCrashReporter::CrashFilter(EXCEPTION_POINTERS* pointers) {
  if (g_activeReporter == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  return g_activeReporter->Handle(pointers);
}

LONG CCrashReporter::Handle(EXCEPTION_POINTERS* pointers) {
  Capture(pointers);
  if (m_user.AskToReport(kQuestion)) m_user.OpenMailLink(ComposeMailLink());
  // The earlier filter's decision becomes this one's; without one, the search continues.
  if (m_previousFilter != nullptr) return m_previousFilter(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

void CCrashReporter::Capture(const EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const CONTEXT& context = *pointers->ContextRecord;
  m_exceptionCode = record.ExceptionCode;
  m_exceptionAddress = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
#if defined(_M_X64) || defined(__x86_64__)
  const std::uintptr_t registers[6] = {context.Rax, context.Rbx, context.Rcx,
                                       context.Rdx, context.Rsi, context.Rdi};
  m_instructionPointer = context.Rip;
  m_framePointer = context.Rbp;
#else
  const std::uintptr_t registers[6] = {context.Eax, context.Ebx, context.Ecx,
                                       context.Edx, context.Esi, context.Edi};
  m_instructionPointer = context.Eip;
  m_framePointer = context.Ebp;
#endif
  std::memcpy(m_registers, registers, sizeof m_registers);
  WalkFrames(context);
}

#if defined(_M_X64) || defined(__x86_64__)
// x64 code keeps no frame-pointer chain; the unwind tables describe every
// frame instead. Each entry is a code address and the stack pointer there.
void CCrashReporter::WalkFrames(const CONTEXT& start) {
  // A copy, since RtlVirtualUnwind rewrites it to the caller's registers on each step.
  CONTEXT context = start;
  m_frameCount = 0;
  for (int i = 0; i < kCrashMaxFrames; ++i) {
    m_frames[i] = {context.Rip, context.Rsp};
    // The entry is counted only once the 8 bytes at its stack pointer are writable, the bytes a
    // leaf's return address is read from below.
    if (IsBadWritePtr(reinterpret_cast<void*>(context.Rsp), 8)) return;
    m_frameCount = i + 1;
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (function != nullptr) {
      PVOID handlerData = nullptr;
      DWORD64 establisherFrame = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                       &establisherFrame, nullptr);
    } else {
      // A leaf function: the return address is on top of the stack.
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += 8;
    }
    // A return address of 0 ends the stack; otherwise the walk stops at kCrashMaxFrames (200)
    // entries.
    if (context.Rip == 0) return;
  }
}
#else
void CCrashReporter::WalkFrames(const CONTEXT& context) {
  m_frameCount = WalkFramePointerChain(context.Eip, context.Ebp, m_frames, kCrashMaxFrames);
}
#endif

const char* CCrashReporter::ExceptionName() {
  if (const char* known = KnownExceptionName(m_exceptionCode)) return known;
  // Other codes take their text from NTDLL's message table; inserts are ignored so "%1" stays
  // literal until CopyAsLinkText escapes it.
  FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleA("NTDLL.DLL"),
                 m_exceptionCode, 0, m_nameBuffer, sizeof m_nameBuffer, nullptr);
  return m_nameBuffer;
}

const char* CCrashReporter::ComposeMailLink() {
  // m_linkName is three times the size of m_nameBuffer, so even 511 bytes that are all escaped
  // (1533 plus the terminator) fit.
  CopyAsLinkText(ExceptionName(), m_linkName, sizeof m_linkName);
  std::snprintf(m_registerPart, sizeof m_registerPart, kRegisterFormat, static_cast<unsigned>(m_exceptionCode),
                m_linkName, static_cast<ReportWord>(m_exceptionAddress), static_cast<ReportWord>(m_registers[0]),
                static_cast<ReportWord>(m_registers[1]), static_cast<ReportWord>(m_registers[2]),
                static_cast<ReportWord>(m_registers[3]), static_cast<ReportWord>(m_registers[4]),
                static_cast<ReportWord>(m_registers[5]));
  size_t used = 0;
  m_framePart[0] = '\0';
  // At most ten of up to 200 captured frames reach the mail.
  const int shown = m_frameCount < kCrashReportedFrames ? m_frameCount : kCrashReportedFrames;
  for (int i = 0; i < shown; ++i) {
    const int written = std::snprintf(m_framePart + used, sizeof m_framePart - used, kFrameFormat,
                                      static_cast<ReportWord>(m_frames[i].codeAddress),
                                      static_cast<ReportWord>(m_frames[i].framePointer));
    // used grows only by whole entries; the first entry that would not fit ends the loop.
    if (written < 0 || static_cast<size_t>(written) >= sizeof m_framePart - used) break;
    used += static_cast<size_t>(written);
  }
  std::snprintf(m_mailLink, sizeof m_mailLink, kMailLinkFormat, m_registerPart, m_framePart);
  return m_mailLink;
}

}  // namespace restavo
