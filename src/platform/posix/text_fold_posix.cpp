// Case folding natively: ASCII, and the full-width Latin letters of code page
// 936 (ａ..ｚ are 0xA3E1..0xA3FA, Ａ..Ｚ 0xA3C1..0xA3DA).
#include "platform/text_fold.h"

namespace restavo {
namespace platform {

namespace {
constexpr uint16_t kFullWidthSmallA = 0xA3E1;
constexpr uint16_t kFullWidthSmallZ = 0xA3FA;
constexpr uint16_t kFullWidthCaseOffset = 0x20;
}  // namespace

uint16_t FoldCatalogueCharacter(uint16_t character) {
  if (character >= 'a' && character <= 'z') return static_cast<uint16_t>(character - ('a' - 'A'));
  if (character >= kFullWidthSmallA && character <= kFullWidthSmallZ) {
    return static_cast<uint16_t>(character - kFullWidthCaseOffset);
  }
  return character;
}

}  // namespace platform
}  // namespace restavo
