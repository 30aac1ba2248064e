#include "volume/vwin32_request.h"

#include <cstring>

namespace restavo {

namespace {
void Store32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

void BuildAbsoluteDiskRead(DiskIoPacket* packet, Vwin32Registers* registers, char driveLetter,
                           uint64_t firstSector, uint32_t count, const void* buffer) {
  std::memset(packet, 0, sizeof(*packet));
  Store32(packet->bytes + 0, static_cast<uint32_t>(firstSector));
  packet->bytes[4] = static_cast<uint8_t>(count);
  packet->bytes[5] = static_cast<uint8_t>(count >> 8);
  // The 9x family is 32-bit: the packet only has room for a 32-bit address.
  Store32(packet->bytes + 6, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));

  registers->ebx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  registers->edx = static_cast<uint32_t>(static_cast<unsigned char>(driveLetter) - 64);  // A: is 1
  registers->ecx = 0xFFFFFFFFu;
  registers->eax = 0x7305;
  registers->edi = 0;
  registers->esi = 0;  // read
  registers->flags = 0;
}

}  // namespace restavo
