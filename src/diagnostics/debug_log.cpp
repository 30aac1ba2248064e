#include "diagnostics/debug_log.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdarg>
#include <cstring>
#include <vector>

namespace restavo {

CDebugLog g_debugLog;

namespace {

const char kLogFileName[] = "_log.txt";

bool EqualsIgnoringAsciiCase(const char* text, const char* word) {
  for (; *text != '\0' && *word != '\0'; ++text, ++word) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return *text == '\0' && *word == '\0';
}

std::FILE* OpenLogFile() {
#ifdef _WIN32
  return std::fopen(kLogFileName, "wb");
#else
  // The log goes into whatever folder the program was started in, possibly a
  // shared one: a symbolic link planted under its name is not followed, or
  // the file it points to would be emptied with the program's rights.
  const int fd = open(kLogFileName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
#endif
}

}  // namespace

CDebugLog::~CDebugLog() { SetLogOpen(false); }

void CDebugLog::SetLogOpen(bool open) {
  if (!m_enabled) return;
  if (open) {
    // Binary mode: the CR LF the lines carry must reach the file unchanged.
    if (m_hFile == nullptr) m_hFile = OpenLogFile();
  } else if (m_hFile != nullptr) {
    std::fclose(m_hFile);
    m_hFile = nullptr;
  }
}

void CDebugLog::LogWrite(const char* text) {
  if (!m_enabled || m_hFile == nullptr || text == nullptr) return;
  std::fwrite(text, 1, std::strlen(text), m_hFile);
  // Each line reaches the file at once, so a crash loses nothing logged.
  std::fflush(m_hFile);
}

void CDebugLog::LogPrintf(const char* format, ...) {
  if (!m_enabled || format == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed >= 0) {
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    LogWrite(text.data());
    LogWrite("\r\n");
  }
  va_end(args);
}

void CDebugLog::SwitchOn() {
  m_enabled = true;
  SetLogOpen(true);
}

void CDebugLog::SwitchOff() {
  SetLogOpen(false);
  m_enabled = false;
}

bool ApplyDebugArguments(CDebugLog& log, int argc, const char* const* argv) {
  bool switched = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && EqualsIgnoringAsciiCase(argv[i], "debug")) {
      log.SwitchOn();
      switched = true;
    }
  }
  return switched;
}

}  // namespace restavo
