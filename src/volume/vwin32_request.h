// The Windows 9x raw read request: MS-DOS Int 21h function 7305h (extended
// absolute disk read) carried by the vwin32 device. Built here, apart from the
// device call, so that its layout can be checked on any system.
#pragma once

#include <cstdint>

namespace restavo {

// The register block that vwin32's control code 6 takes and returns, in this order.
struct Vwin32Registers {
  uint32_t ebx;
  uint32_t edx;
  uint32_t ecx;
  uint32_t eax;
  uint32_t edi;
  uint32_t esi;
  uint32_t flags;
};
static_assert(sizeof(Vwin32Registers) == 28, "vwin32 register block is 28 bytes");

constexpr uint32_t kVwin32DosCall = 6;  // VWIN32_DIOC_DOS_DRIVEINFO

// The 10-byte disk I/O packet, followed by two zero bytes.
struct DiskIoPacket {
  uint8_t bytes[12];
};

// Fills the packet (first sector: low 32 bits only; count: low 16 bits; buffer
// address: 32 bits) and the register block that points at it.
void BuildAbsoluteDiskRead(DiskIoPacket* packet, Vwin32Registers* registers, char driveLetter,
                           uint64_t firstSector, uint32_t count, const void* buffer);

}  // namespace restavo
