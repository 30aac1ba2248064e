// Case folding on Windows: the system's rules for the ANSI code page. Each
// character beyond ASCII is asked of the system once and remembered, so a
// search over a whole catalogue makes one call per distinct character.
#include <atomic>

#include "platform/text_fold.h"
#include "platform/wintypes.h"

namespace restavo {
namespace platform {

namespace {

// 0: not asked yet. Relaxed atomics: two threads that fold the same character
// at once both ask the system and store the same answer.
std::atomic<uint16_t> g_folded[0x10000];

uint16_t AskSystem(uint16_t character) {
  char bytes[2];
  DWORD length = 1;
  if (character > 0xFF) {
    bytes[0] = static_cast<char>(character >> 8);
    bytes[1] = static_cast<char>(character & 0xFF);
    length = 2;
  } else {
    bytes[0] = static_cast<char>(character);
  }
  if (::CharUpperBuffA(bytes, length) != length) return character;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  // A double-byte character must stay one: anything else is no case of it.
  if (length == 2) return ::IsDBCSLeadByte(first) ? static_cast<uint16_t>((first << 8) | second) : character;
  return ::IsDBCSLeadByte(first) ? character : first;
}

}  // namespace

uint16_t FoldCatalogueCharacter(uint16_t character) {
  if (character < 0x80) {
    return character >= 'a' && character <= 'z' ? static_cast<uint16_t>(character - ('a' - 'A')) : character;
  }
  std::atomic<uint16_t>& slot = g_folded[character];
  uint16_t folded = slot.load(std::memory_order_relaxed);
  if (folded == 0) {
    folded = AskSystem(character);
    if (folded == 0) folded = character;
    slot.store(folded, std::memory_order_relaxed);
  }
  return folded;
}

}  // namespace platform
}  // namespace restavo
