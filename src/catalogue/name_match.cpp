/*
 * Compiles a search text into character codes plus two wildcard codes, then matches names against
 * them. Decode makes one code per character, joining a lead byte with its trail byte and folding
 * case unless case matters. Matches decodes each name into a reused buffer and runs a backtracking
 * wildcard match.
 */
#include "catalogue/name_match.h"

#include "platform/text_codec.h"
#include "platform/text_fold.h"

namespace restavo {

CNameMatcher::CNameMatcher(const std::string& text, bool wholeName, bool matchCase)
    : m_matchCase(matchCase), m_empty(text.empty()) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    m_leadByte[byte] = platform::IsCatalogueLeadByte(static_cast<unsigned char>(byte));
  }
  std::vector<uint32_t> characters;
  Decode(text.data(), text.size(), true, characters);
  bool hasWildcard = false;
  for (uint32_t c : characters) hasWildcard = hasWildcard || c == kAnyRun || c == kAnyOne;
  // Example: "doc" that is not a whole name becomes *doc*; "doc" as a whole name stays doc; "d*c"
  // is used as given.
  const bool anywhere = !wholeName && !hasWildcard;
  if (anywhere) m_pattern.push_back(kAnyRun);
  for (uint32_t c : characters) {
    // A run of "*" is one "*".
    if (c == kAnyRun && !m_pattern.empty() && m_pattern.back() == kAnyRun) continue;
    m_pattern.push_back(c);
  }
  if (anywhere) m_pattern.push_back(kAnyRun);
}

void CNameMatcher::Decode(const char* text, size_t size, bool wildcards, std::vector<uint32_t>& out) const {
  out.clear();
  out.reserve(size);
  for (size_t at = 0; at < size;) {
    // As CatalogueCharacterBytes splits text: a lead byte takes the next byte
    // when that one can be a second byte (0x40 and above).
    const auto first = static_cast<unsigned char>(text[at]);
    uint16_t character = first;
    // A lead byte that is the text's last byte, or that is followed by a byte below 0x40, stands
    // alone.
    if (m_leadByte[first] && at + 1 < size && static_cast<unsigned char>(text[at + 1]) >= 0x40) {
      character = static_cast<uint16_t>((first << 8) | static_cast<unsigned char>(text[at + 1]));
      at += 2;
    } else {
      at += 1;
    }
    if (wildcards && character == '*') {
      out.push_back(kAnyRun);
    } else if (wildcards && character == '?') {
      out.push_back(kAnyOne);
    } else if (m_matchCase) {
      out.push_back(character);
    } else if (character < 0x80) {
      // ASCII letters are upper-cased inline; every other code, double-byte ones included, goes to
      // the platform fold.
      out.push_back(character >= 'a' && character <= 'z' ? character - ('a' - 'A') : character);
    } else {
      out.push_back(platform::FoldCatalogueCharacter(character));
    }
  }
}

bool CNameMatcher::Matches(const char* name, size_t size) const {
  if (m_empty) return false;
  Decode(name, size, false, m_name);
  // Greedy match with one step back to the last "*": linear for the usual
  // search texts, and never worse than names × pattern.
  const size_t patternSize = m_pattern.size(), nameSize = m_name.size();
  size_t p = 0, n = 0;
  size_t star = patternSize, resume = 0;
  while (n < nameSize) {
    if (p < patternSize && (m_pattern[p] == kAnyOne || m_pattern[p] == m_name[n])) {
      ++p;
      ++n;
    } else if (p < patternSize && m_pattern[p] == kAnyRun) {
      // The star's place and the name position it started from are remembered, so a later mismatch
      // can let the star take one more character.
      star = p++;
      resume = n;
    } else if (star != patternSize) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < patternSize && m_pattern[p] == kAnyRun) ++p;
  return p == patternSize;
}

}  // namespace restavo
