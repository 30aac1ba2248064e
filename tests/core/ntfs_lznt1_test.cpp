/*
 * Checks ntfs::DecompressLznt1 against compressed units built byte by byte: CChunk writes tag
 * bytes and tokens, Stored writes chunks kept as is, and Header writes little-endian 16-bit words.
 * Each case fills the output with 0xCC, decompresses, and compares whether the unit is accepted or
 * refused. An accepted unit must match the expected start, with every byte after it zero. The
 * second test drops the last byte of a back-reference while shrinking the chunk size to match.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ntfs/lznt1.h"

namespace restavo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes the left operand by value so the concatenation is built in that copy.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Cycles through the pattern until count bytes are written, e.g. Repeat("xyz", 5) is "xyzxy".
Bytes Repeat(const std::string& pattern, size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(pattern[i % pattern.size()]));
  return out;
}

// Low byte first, e.g. 0x2003 becomes {0x03, 0x20}.
Bytes Header(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

// A compressed chunk written token by token; back-references are given as the
// raw 16-bit token, so each case states its own displacement/length split.
class CChunk {
 public:
  CChunk& Literal(const std::string& bytes) {
    for (char c : bytes) Token(false, {static_cast<uint8_t>(c)});
    return *this;
  }
  // The raw token is stored little-endian, with no displacement or length split applied here.
  CChunk& Ref(uint16_t token) {
    Token(true, Header(token));
    return *this;
  }
  // Header 0xB000 | (size - 1): signature 3, compressed.
  Bytes Compressed() const { return Header(static_cast<uint16_t>(0xB000 | (m_data.size() - 1))) + m_data; }
  // Declares any size regardless of the bytes actually present, so a case can claim more than the
  // unit holds.
  Bytes WithSize(size_t size) const { return Header(static_cast<uint16_t>(0xB000 | (size - 1))) + m_data; }

 private:
  // Every eighth token reserves a new tag byte at the current end, and bit (token % 8) of it marks
  // a back-reference. For Literal("abc").Ref(0x2003), the tag is 0x08 and the data is 08 61 62 63
  // 03 20.
  void Token(bool ref, const Bytes& bytes) {
    if (m_tokens % 8 == 0) {
      m_tagAt = m_data.size();
      m_data.push_back(0);
    }
    if (ref) m_data[m_tagAt] = static_cast<uint8_t>(m_data[m_tagAt] | (1u << (m_tokens % 8)));
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    ++m_tokens;
  }
  // Tag bytes and tokens, without the chunk header.
  Bytes m_data;
  // Offset in m_data of the tag byte the current group of eight tokens uses.
  size_t m_tagAt = 0;
  size_t m_tokens = 0;
};

// Header 0x3000 | (size - 1): signature 3, stored as is.
Bytes Stored(const Bytes& data) { return Header(static_cast<uint16_t>(0x3000 | (data.size() - 1))) + data; }

struct UnitCase {
  const char* what;
  Bytes in;
  size_t outSize;
  bool sound;
  // Ref 0x2003 after "abc" uses the 4/12 split: displacement 2 + 1 = 3 and length 3 + 3 = 6,
  // giving "abcabcabc".
  Bytes expect;  // the output's start; the rest must be zeros
};

TEST(NtfsLznt1, UnitsExpandOrAreRefused) {
  const std::string digits = "0123456789abcdef";
  const std::vector<UnitCase> cases = {
      {"literals only", CChunk().Literal("hello, world").Compressed(), 8192, true, Text("hello, world")},
      {"a back-reference copying earlier bytes", CChunk().Literal("abc").Ref(0x2003).Compressed(), 8192, true,
       Text("abcabcabc")},
      {"a back-reference overlapping its own output", CChunk().Literal("a").Ref(0x0007).Compressed(), 8192, true,
       Repeat("a", 11)},
      {"at 16 bytes in the split is still 4/12 bits", CChunk().Literal(digits).Ref(0xF000).Compressed(), 8192,
       true, Text(digits + "012")},
      {"at 17 bytes in it is 5/11 bits", CChunk().Literal(digits + "g").Ref(0x8000).Compressed(), 8192, true,
       Text(digits + "g012")},
      {"at 33 bytes in it is 6/10 bits",
       CChunk().Literal(digits + digits + "!").Ref(0x8001).Compressed(), 8192, true,
       Text(digits + digits + "!0123")},
      {"3000 bytes in it is 12/4 bits", CChunk().Literal("xyz").Ref(0x2000 | (2997 - 3)).Ref(2999 << 4).Compressed(), 8192, true, Repeat("xyz", 3003)},
      {"one token filling the whole chunk", CChunk().Literal("q").Ref(4095 - 3).Compressed(), 8192, true,
       Repeat("q", 4096)},
      {"a stored chunk (compressed flag clear)", Stored(Repeat("stored", 4096)), 8192, true, Repeat("stored", 4096)},
      {"a short chunk still stands for 4 KiB: the next one starts there",
       CChunk().Literal("head").Compressed() + Stored(Text("next")), 8192, true,
       Text("head") + Bytes(4092, 0) + Text("next")},
      {"a zero header ends the unit; what follows is not read",
       CChunk().Literal("end").Compressed() + Header(0) + Bytes{0xFF, 0xFF, 0x12}, 8192, true, Text("end")},
      {"a lone byte after the last chunk ends the unit", CChunk().Literal("odd").Compressed() + Bytes{0xB0}, 8192,
       true, Text("odd")},
      {"no bytes at all: zeros", {}, 4096, true, {}},
      {"chunks beyond the unit's size are not expanded",
       CChunk().Literal("one").Compressed() + CChunk().Literal("two").Compressed(), 4096, true, Text("one")},
      {"a signature other than 3", Header(0xA002) + Text("abc"), 8192, false, {}},
      {"a chunk whose size runs past the unit's bytes", CChunk().Literal("abc").WithSize(100), 8192, false, {}},
      {"a back-reference at the chunk's first byte", CChunk().Ref(0x0000).Compressed(), 8192, false, {}},
      {"a displacement before the chunk's start", CChunk().Literal("ab").Ref(0x2000).Compressed(), 8192, false, {}},
      {"a displacement reaching into the chunk before",
       Stored(Repeat("p", 4096)) + CChunk().Literal("a").Ref(0x1000).Compressed(), 8192, false, {}},
      {"a back-reference past the chunk's 4 KiB", CChunk().Literal("a").Ref(4096 - 3).Compressed(), 8192, false, {}},
      {"a literal past the chunk's 4 KiB", CChunk().Literal("a").Ref(4095 - 3).Literal("b").Compressed(), 8192,
       false, {}},
      {"a stored chunk larger than the unit's room", Stored(Repeat("s", 3000)), 2048, false, {}},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The 0xCC fill shows any byte the decoder left unwritten, since accepted units must zero
    // everything past their data.
    Bytes out(c.outSize, 0xCC);
    const bool sound = ntfs::DecompressLznt1(c.in.data(), c.in.size(), out.data(), out.size());
    ASSERT_EQ(sound, c.sound);
    // The output of a refused unit is not checked.
    if (!sound) continue;
    ASSERT_LE(c.expect.size(), out.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.expect.size())), c.expect);
    EXPECT_EQ(Bytes(out.begin() + static_cast<long>(c.expect.size()), out.end()),
              Bytes(out.size() - c.expect.size(), 0));
  }
}

// The token's second byte missing: the tag announced a back-reference that
// the chunk's size leaves no room for.
TEST(NtfsLznt1, ATruncatedTokenIsRefused) {
  // The data is tag, "abc" and a two-byte token, six bytes in all, so the header is 0xB005 before
  // the edit below.
  Bytes chunk = CChunk().Literal("abc").Ref(0x2000).Compressed();
  chunk.pop_back();
  chunk[0] = static_cast<uint8_t>(chunk[0] - 1);  // the size shrinks by the byte dropped
  // One chunk's worth of room, so a refusal can come only from the truncated token.
  Bytes out(4096);
  EXPECT_FALSE(ntfs::DecompressLznt1(chunk.data(), chunk.size(), out.data(), out.size()));
}

}  // namespace
}  // namespace restavo
