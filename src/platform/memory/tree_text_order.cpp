#include "platform/memory/tree_text_order.h"

#include <array>
#include <cstdint>

namespace restavo {

namespace {

// Collation weights of the single bytes (letters case-folded); 0 marks a byte
// that the first pass skips (hyphen, apostrophe) and the terminator.
struct WeightTable {
  std::array<uint16_t, 256> primary{};
  std::array<uint16_t, 256> full{};

  WeightTable() {
    uint16_t next = 1;
    full['\''] = next++;
    full['-'] = next++;
    for (int c = 1; c < 32; ++c) primary[c] = full[c] = next++;
    // Punctuation and symbols in the system's order, then digits, then letters.
    const char* symbols = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";
    for (const char* s = symbols; *s != '\0'; ++s) primary[static_cast<uint8_t>(*s)] = full[static_cast<uint8_t>(*s)] = next++;
    for (int c = '0'; c <= '9'; ++c) primary[c] = full[c] = next++;
    for (int c = 'a'; c <= 'z'; ++c) {
      primary[c] = full[c] = next;
      primary[c - 'a' + 'A'] = full[c - 'a' + 'A'] = next++;
    }
    primary[0x7F] = full[0x7F] = next++;
    for (int c = 0x80; c < 256; ++c) primary[c] = full[c] = next++;
  }
};

const WeightTable& Weights() {
  static const WeightTable table;
  return table;
}

int ComparePass(const char* a, const char* b, const std::array<uint16_t, 256>& weight) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  for (;;) {
    while (*x != 0 && weight[*x] == 0) ++x;
    while (*y != 0 && weight[*y] == 0) ++y;
    if (*x == 0 || *y == 0) return (*x != 0) - (*y != 0);
    if (weight[*x] != weight[*y]) return weight[*x] < weight[*y] ? -1 : 1;
    ++x;
    ++y;
  }
}

}  // namespace

int CompareTreeTexts(const char* a, const char* b) {
  const WeightTable& table = Weights();
  const int first = ComparePass(a, b, table.primary);
  if (first != 0) return first;
  // Equal but for hyphens and apostrophes: the text with fewer of them first.
  auto ignorable = [](const char* text) {
    int count = 0;
    for (; *text != '\0'; ++text) count += (*text == '-' || *text == '\'');
    return count;
  };
  const int difference = ignorable(a) - ignorable(b);
  if (difference != 0) return difference < 0 ? -1 : 1;
  return ComparePass(a, b, table.full);
}

}  // namespace restavo
