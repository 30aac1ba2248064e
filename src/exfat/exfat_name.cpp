#include "exfat/exfat_name.h"

#include "volume/disk_volume.h"

namespace restavo {

std::string ExfatNameToCatalogue(const std::vector<uint16_t>& name) {
  std::vector<uint16_t> units(name);
  bool ascii = true;
  for (uint16_t& unit : units) {
    if (unit == 0) unit = '?';
    if (unit >= 0x80) ascii = false;
  }
  // ASCII reads the same in every code page: no conversion needed.
  if (ascii) return std::string(units.begin(), units.end());
  // 255 UTF-16 units take at most 3 bytes each in any code page the
  // catalogue uses (a surrogate pair, two units, takes 4).
  char text[1024];
  const int written = WideToAnsi(units.data(), static_cast<int>(units.size()), text, sizeof(text));
  if (written <= 0) return "?";
  return std::string(text, static_cast<size_t>(written));
}

}  // namespace restavo
