#include "cli/listed_text.h"

namespace restavo {
namespace cli {

namespace {

bool Escaped(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

void AppendHexEscape(unsigned char byte, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  *out += "\\x";
  *out += kHex[byte >> 4];
  *out += kHex[byte & 0x0F];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool NeedsListingEscape(const std::string& text) {
  bool any = false;  // no early exit: the loop vectorizes, and names are short
  for (const char c : text) any |= Escaped(static_cast<unsigned char>(c));
  return any;
}

std::string EscapeForListing(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\')
      out += "\\\\";
    else if (Escaped(byte))
      AppendHexEscape(byte, &out);
    else
      out += c;
  }
  return out;
}

std::string ForTerminal(const std::string& text) {
  const auto kept = [](unsigned char byte) { return byte == '\n' || byte == '\\' || !Escaped(byte); };
  bool plain = true;  // the usual case: no copy
  for (const char c : text) plain = plain && kept(static_cast<unsigned char>(c));
  if (plain) return text;
  std::string out;
  for (const char c : text) {
    if (kept(static_cast<unsigned char>(c)))
      out += c;
    else
      AppendHexEscape(static_cast<unsigned char>(c), &out);
  }
  return out;
}

std::string UnescapeListed(const std::string& listed) {
  std::string out;
  out.reserve(listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    if (listed[i] == '\\' && i + 1 < listed.size()) {
      if (listed[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (listed[i + 1] == 'x' && i + 3 < listed.size()) {
        const int high = HexValue(listed[i + 2]);
        const int low = HexValue(listed[i + 3]);
        if (high >= 0 && low >= 0) {
          out += static_cast<char>(high * 16 + low);
          i += 3;
          continue;
        }
      }
    }
    out += listed[i];
  }
  return out;
}

}  // namespace cli
}  // namespace restavo
