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

// The length of the well-formed UTF-8 sequence at text[at] (a byte of 0x80
// or above), 0 when there is none: an 8.3 name whose bytes the code page
// could not decode stands in the catalogue as those bytes.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

bool IsWellFormedUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// `text` with the bytes `escaped` accepts, and those of no UTF-8 sequence,
// written as \xHH (a backslash as two when `doubleBackslash`).
template <typename Accept>
std::string EscapeWhere(const std::string& text, Accept escaped, bool doubleBackslash) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      const size_t length = Utf8SequenceAt(text, at);
      if (length == 0) {
        AppendHexEscape(byte, &out);
        ++at;
      } else {
        out.append(text, at, length);
        at += length;
      }
      continue;
    }
    if (byte == '\\' && doubleBackslash)
      out += "\\\\";
    else if (escaped(byte))
      AppendHexEscape(byte, &out);
    else
      out += text[at];
    ++at;
  }
  return out;
}

}  // namespace

bool NeedsListingEscape(const std::string& text) {
  bool any = false;  // no early exit: the loop vectorizes, and names are short
  bool high = false;
  for (const char c : text) {
    any |= Escaped(static_cast<unsigned char>(c));
    high |= static_cast<unsigned char>(c) >= 0x80;
  }
  return any || (high && !IsWellFormedUtf8(text));
}

std::string EscapeForListing(const std::string& text) {
  return EscapeWhere(text, [](unsigned char byte) { return Escaped(byte); }, true);
}

std::string ForTerminal(const std::string& text) {
  const auto kept = [](unsigned char byte) { return byte == '\n' || byte == '\\' || !Escaped(byte); };
  bool plain = true;  // the usual case: no copy
  bool high = false;
  for (const char c : text) {
    plain = plain && kept(static_cast<unsigned char>(c));
    high |= static_cast<unsigned char>(c) >= 0x80;
  }
  if (plain && (!high || IsWellFormedUtf8(text))) return text;
  return EscapeWhere(text, [&kept](unsigned char byte) { return !kept(byte); }, false);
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
