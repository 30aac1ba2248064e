#include "platform/memory/tree_text_order.h"

#ifdef _WIN32
#include <windows.h>

namespace restavo {

int CompareTreeTexts(const char* a, const char* b) { return ::lstrcmpiA(a, b); }

}  // namespace restavo

#else
#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace restavo {

namespace {

// Weights of the ASCII characters (letters case-folded). In the primary table
// hyphen and apostrophe weigh 0: the first pass skips them.
struct AsciiWeights {
  std::array<uint32_t, 128> primary{};
  std::array<uint32_t, 128> full{};

  AsciiWeights() {
    uint32_t next = 1;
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
  }
};

const AsciiWeights& Ascii() {
  static const AsciiWeights table;
  return table;
}

constexpr uint32_t kGbkBase = 0x10000;       // characters GBK has, by their code
constexpr uint32_t kOtherBase = 0x20000;     // the rest, by code point
constexpr uint32_t kBadByteBase = 0x200000;  // bytes that are no UTF-8, by value

// GBK code of each BMP character, 0 where GBK has none; made once, on first need.
const std::vector<uint16_t>& GbkCodes() {
  static const std::vector<uint16_t> codes = [] {
    std::vector<uint16_t> table(0x10000, 0);
    iconv_t cd = iconv_open("GBK", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp < 0xE000) continue;
      char in[2] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
      char out[4];
      char* inPtr = in;
      char* outPtr = out;
      size_t inLeft = 2, outLeft = sizeof out;
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        continue;
      }
      const size_t length = sizeof out - outLeft;
      if (length == 1) table[cp] = static_cast<uint8_t>(out[0]);
      if (length == 2) table[cp] = static_cast<uint16_t>((static_cast<uint8_t>(out[0]) << 8) | static_cast<uint8_t>(out[1]));
    }
    iconv_close(cd);
    return table;
  }();
  return codes;
}

// Decodes one UTF-8 character at `text`; its length, or 0 when the bytes are no UTF-8.
size_t DecodeUtf8(const uint8_t* text, uint32_t* cp) {
  const uint8_t lead = text[0];
  size_t length;
  uint32_t value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;  // also stops at the terminator
    value = (value << 6) | (text[i] & 0x3Fu);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF))) return 0;
  *cp = value;
  return length;
}

// The weight of the character at text[*pos], stepping past it; 0 at the end.
uint32_t NextWeight(const uint8_t* text, size_t* pos, bool primary) {
  const std::array<uint32_t, 128>& ascii = primary ? Ascii().primary : Ascii().full;
  for (;;) {
    const uint8_t byte = text[*pos];
    if (byte == 0) return 0;
    if (byte < 0x80) {
      ++*pos;
      if (ascii[byte] != 0) return ascii[byte];
      continue;  // skipped in this pass
    }
    uint32_t cp = 0;
    const size_t length = DecodeUtf8(text + *pos, &cp);
    if (length == 0) {
      ++*pos;
      return kBadByteBase + byte;
    }
    *pos += length;
    if (cp < 0x10000 && GbkCodes()[cp] != 0) return kGbkBase + GbkCodes()[cp];
    return kOtherBase + cp;
  }
}

int ComparePass(const char* a, const char* b, bool primary) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  size_t i = 0, j = 0;
  for (;;) {
    const uint32_t wx = NextWeight(x, &i, primary);
    const uint32_t wy = NextWeight(y, &j, primary);
    if (wx != wy) return wx < wy ? -1 : 1;
    if (wx == 0) return 0;
  }
}

int CountIgnorable(const char* text) {
  int count = 0;
  for (; *text != '\0'; ++text) count += (*text == '-' || *text == '\'');
  return count;
}

}  // namespace

int CompareTreeTexts(const char* a, const char* b) {
  const int first = ComparePass(a, b, true);
  if (first != 0) return first;
  // Equal but for hyphens and apostrophes: the text with fewer of them first.
  const int difference = CountIgnorable(a) - CountIgnorable(b);
  if (difference != 0) return difference < 0 ? -1 : 1;
  return ComparePass(a, b, false);
}

}  // namespace restavo

#endif
