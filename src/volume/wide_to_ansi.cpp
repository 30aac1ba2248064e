/*
 * Passes wide text to the platform's catalogue conversion and returns its result unchanged.
 */
#include "platform/text_codec.h"
#include "volume/disk_volume.h"

namespace restavo {

int WideToAnsi(const uint16_t* text, int length, char* out, int outSize) {
  return platform::WideToCatalogue(text, length, out, outSize);
}

}  // namespace restavo
