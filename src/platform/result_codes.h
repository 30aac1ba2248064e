// The program's 32-bit result codes. 0 and kResultOk both mean success;
// codes 0x8567xxxx are the program's own failures, anything else is a Win32
// error number.
#pragma once

#include <cstdint>

namespace restavo {

constexpr uint32_t kResultOk = 0x05670000u;

constexpr uint32_t kErrWrongFsType = 0x85670A00u;      // Scan on a volume of another engine
constexpr uint32_t kErrNoVolume = 0x85670A01u;         // nothing to scan
constexpr uint32_t kErrDeviceNotOpen = 0x85670A02u;    // ReadSectors before a successful Open
constexpr uint32_t kErrSeekMismatch = 0x85670A04u;     // the seek ended elsewhere
constexpr uint32_t kErrNoReadMethod = 0x85670A05u;     // this OS kind cannot read raw sectors
constexpr uint32_t kErrFatRootItem = 0x85670E01u;      // the FAT root's tree item could not be made
constexpr uint32_t kErrSettings = 0x85670001u;         // settings store failure

inline bool Succeeded(uint32_t code) { return code == 0 || code == kResultOk; }

}  // namespace restavo
