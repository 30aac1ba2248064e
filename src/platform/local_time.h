// Local wall-clock time to UTC FILETIME: the port under the FAT time stamps.
// On Windows SystemTimeToFileTime, LocalFileTimeToFileTime and
// GetSystemTimeAsFileTime; natively the C library's time zone (TZ decides).
#pragma once

#include "platform/wintypes.h"

namespace restavo {
namespace platform {

// A calendar time as SYSTEMTIME holds it (day of week not needed).
struct LocalDateTime {
  int year;
  int month;         // 1..12
  int day;           // 1..days of the month
  int hour;          // 0..23
  int minute;        // 0..59
  int second;        // 0..59
  int milliseconds;  // 0..999
};

// The UTC FILETIME of a local time. False for an impossible time (month 0,
// 31 February, second 60, ...), as SystemTimeToFileTime refuses it.
bool LocalTimeToUtcFileTime(const LocalDateTime& local, FILETIME* utc);

// Makes the time zone one read for the whole run. Natively, with TZ unset,
// the C library checks /etc/localtime again on every conversion (a file
// status call per time stamp, most of a FAT scan's time): this names that
// file in TZ, so it is read once. Nothing changes when TZ is set, or on Windows.
void SettleLocalTimeZone();

// The current time as a UTC FILETIME.
FILETIME CurrentUtcFileTime();

}  // namespace platform
}  // namespace restavo
