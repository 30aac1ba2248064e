// Local time on Windows: the system's own conversions.
#include "platform/local_time.h"

namespace restavo {
namespace platform {

// Builds a SYSTEMTIME from the local fields, makes a local FILETIME of it, then shifts that to UTC
// with the system's zone rules; false when SystemTimeToFileTime rejects a field.
bool LocalTimeToUtcFileTime(const LocalDateTime& local, FILETIME* utc) {
  SYSTEMTIME system{};
  system.wYear = static_cast<WORD>(local.year);
  system.wMonth = static_cast<WORD>(local.month);
  system.wDay = static_cast<WORD>(local.day);
  system.wHour = static_cast<WORD>(local.hour);
  system.wMinute = static_cast<WORD>(local.minute);
  system.wSecond = static_cast<WORD>(local.second);
  system.wMilliseconds = static_cast<WORD>(local.milliseconds);
  FILETIME localTime;
  if (!SystemTimeToFileTime(&system, &localTime)) return false;
  return LocalFileTimeToFileTime(&localTime, utc) != FALSE;
}

// Nothing to settle: the system conversions read the time zone themselves.
void SettleLocalTimeZone() {}

FILETIME CurrentUtcFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return now;
}

}  // namespace platform
}  // namespace restavo
