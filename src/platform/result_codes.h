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

// NTFS engine: reading file records.
namespace restavo {
constexpr uint32_t kErrNtfsNoMftSize = 0x85670B02u;      // the MFT's data size cannot be found
constexpr uint32_t kErrNtfsMftRead = 0x85670B04u;        // a read through the MFT's data failed or was short
constexpr uint32_t kErrNtfsShortRecord = 0x85670B05u;    // record 0: fewer than 32 bytes came back
constexpr uint32_t kErrNtfsNoSignature = 0x85670B06u;    // record 0: no "FILE"
constexpr uint32_t kErrNtfsBadAllocated = 0x85670B08u;   // record 0: implausible bytes allocated
constexpr uint32_t kErrNtfsShortSlot = 0x85670B09u;      // MFT slot: fewer than 32 bytes came back
constexpr uint32_t kErrNtfsSlotAllocated = 0x85670B0Au;  // MFT slot: implausible bytes allocated
constexpr uint32_t kErrNtfsEmptySlot = 0x85670B0Bu;      // MFT slot without "FILE": stepped over
constexpr uint32_t kErrNtfsNoMemory = 8;                 // a record buffer could not be had
}  // namespace restavo
