// Whether a catalogue name answers a search, as the Windows search box takes
// a search text: "*" stands for any run of characters and "?" for exactly
// one; a text without either matches anywhere in a name unless the whole name
// is asked for; a text with them matches whole names.
//
// Names and texts are catalogue text: a double-byte character is one
// character to "?", and its second byte is never taken for an ASCII letter.
// Without match case, characters are compared in their folded form
// (platform/text_fold.h: the system's rules on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace restavo {

class CNameMatcher {
 public:
  CNameMatcher(const std::string& text, bool wholeName, bool matchCase);

  // An empty search text matches nothing.
  bool IsEmpty() const { return m_empty; }
  // Not thread-safe: one matcher serves one thread (it reuses a buffer).
  bool Matches(const std::string& name) const { return Matches(name.data(), name.size()); }
  bool Matches(const char* name, size_t size) const;

 private:
  // Characters are below 0x10000; the two wildcards lie above them.
  static constexpr uint32_t kAnyRun = 0x10000;
  static constexpr uint32_t kAnyOne = 0x10001;

  void Decode(const char* text, size_t size, bool wildcards, std::vector<uint32_t>& out) const;

  // The code page's lead bytes, asked once: a search decodes every name of
  // the catalogue.
  bool m_leadByte[256];
  std::vector<uint32_t> m_pattern;
  bool m_matchCase;
  bool m_empty;
  mutable std::vector<uint32_t> m_name;
};

}  // namespace restavo
