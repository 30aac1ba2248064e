/*
 * Provides the process-wide system input source and the prefix test for type-ahead. The test walks
 * the text one character at a time in the catalogue's code page.
 */
#include "ui/type_ahead.h"

#include "platform/text_codec.h"

namespace restavo {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

CSystemTypeAheadInput& CSystemTypeAheadInput::Instance() {
  static CSystemTypeAheadInput input;
  return input;
}

bool TextBeginsWithPrefix(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  size_t at = 0;
  while (at < prefix.size()) {
    const size_t bytes = platform::CatalogueCharacterBytes(text.data(), at, text.size());
    // Two-byte characters must match byte for byte; all other bytes are compared ignoring ASCII
    // case, so "Rep" matches "report.txt".
    if (bytes == 2) {
      if (at + 2 > prefix.size() || text[at] != prefix[at] || text[at + 1] != prefix[at + 1]) return false;
    } else if (AsciiLower(text[at]) != AsciiLower(prefix[at])) {
      return false;
    }
    at += bytes;
  }
  return true;
}

}  // namespace restavo
