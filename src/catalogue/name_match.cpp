#include "catalogue/name_match.h"

#include "platform/text_codec.h"
#include "platform/text_fold.h"

namespace restavo {

CNameMatcher::CNameMatcher(const std::string& text, bool wholeName, bool matchCase)
    : m_matchCase(matchCase), m_empty(text.empty()) {
  std::vector<uint32_t> characters;
  Decode(text.data(), text.size(), true, characters);
  bool hasWildcard = false;
  for (uint32_t c : characters) hasWildcard = hasWildcard || c == kAnyRun || c == kAnyOne;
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
  for (size_t at = 0; at < size;) {
    const size_t bytes = platform::CatalogueCharacterBytes(text, at, size);
    const auto first = static_cast<unsigned char>(text[at]);
    uint16_t character = first;
    if (bytes == 2) character = static_cast<uint16_t>((first << 8) | static_cast<unsigned char>(text[at + 1]));
    at += bytes;
    if (wildcards && character == '*') {
      out.push_back(kAnyRun);
    } else if (wildcards && character == '?') {
      out.push_back(kAnyOne);
    } else {
      out.push_back(m_matchCase ? character : platform::FoldCatalogueCharacter(character));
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
