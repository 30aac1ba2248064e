// UTF-16 names to catalogue text: the native converter must give what iconv
// gives for every character it can convert, "?" (what WideCharToMultiByte puts
// for the rest) for each one it cannot, unpaired surrogates included, and
// fail on a full buffer.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace restavo {
namespace platform {
namespace {

// iconv's answer for one character (one unit or a surrogate pair); false when
// it cannot convert it.
bool IconvCharacter(const char* to, const std::vector<uint16_t>& units, std::string* out) {
  std::string bytes;
  for (const uint16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  iconv_t cd = iconv_open(to, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char buffer[16];
  char* in = &bytes[0];
  size_t inLeft = bytes.size();
  char* o = buffer;
  size_t outLeft = sizeof buffer;
  const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out->assign(buffer, static_cast<size_t>(o - buffer));
  return ok;
}

// The expected text: character by character through iconv, "?" where it fails.
std::string Expected(const char* to, const std::vector<uint16_t>& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    std::vector<uint16_t> character{text[i]};
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      character.push_back(text[++i]);
    std::string converted;
    result += IconvCharacter(to, character, &converted) ? converted : "?";
  }
  return result;
}

class TextCodecUtf16Test : public ::testing::Test {
 protected:
  void TearDown() override { SetCatalogueCodePage("UTF-8"); }

  // WideToCatalogue with room for exactly the expected bytes and one fewer.
  void ExpectConverted(const char* codePage, const std::vector<uint16_t>& text) {
    const std::string expected = Expected(codePage, text);
    std::string dump;
    for (const uint16_t unit : text) dump += std::to_string(unit) + " ";
    std::vector<char> out(text.size() * 4 + 16, '#');
    const int length = static_cast<int>(text.size());
    const int n = WideToCatalogue(text.data(), length, out.data(), static_cast<int>(out.size()));
    ASSERT_EQ(std::string(out.data(), static_cast<size_t>(n > 0 ? n : 0)), expected) << codePage << ": " << dump;
    const int exact = static_cast<int>(expected.size());
    EXPECT_EQ(WideToCatalogue(text.data(), length, out.data(), exact), exact) << dump;
    EXPECT_EQ(WideToCatalogue(text.data(), length, out.data(), exact - 1), 0) << dump;
  }
};

const std::vector<std::vector<uint16_t>> kNames = {
    {'a', '.', 't', 'x', 't'},
    {0x007F, 0x0080, 0x07FF, 0x0800, 0xFFFF},   // the byte-length boundaries
    {0xFEFF, 'x'},                              // a leading byte-order mark is text
    {0xFFFE, 0xFFFD, 0xE000},
    {0x6570, 0x636E, '.', 'h'},                 // CJK
    {0x0434, 0x0430, 0x043D},                   // Cyrillic
    {0xD83D, 0xDE00},                           // a surrogate pair (U+1F600)
    {0xD800, 0xDC00, 0xDBFF, 0xDFFF},           // the lowest and highest pairs
    {'a', 0xD83D},                              // a high surrogate at the end
    {0xD83D, 'a'},                              // a high surrogate before a non-surrogate
    {0xD83D, 0xD83D, 0xDE00},                   // two highs
    {0xDE00, 'a'},                              // a low surrogate alone
    {0xDE00, 0xD83D},                           // a pair the wrong way round
    {0xDC00, 0xDE00},                           // two lows
    {'a', 0x0000, 'b'},                         // a NUL unit
    {0x00E9, 0x20AC, 0x0E01, 'x'},              // characters CP936 lacks among others
};

TEST_F(TextCodecUtf16Test, Utf8CatalogueAsIconvWithQuestionMarks) {
  SetCatalogueCodePage("UTF-8");
  for (const auto& name : kNames) ExpectConverted("UTF-8", name);
  // Every single code unit, lone surrogates included.
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) ExpectConverted("UTF-8", {static_cast<uint16_t>(unit)});
}

TEST_F(TextCodecUtf16Test, Cp936CatalogueAsIconvWithQuestionMarks) {
  SetCatalogueCodePage("CP936");
  for (const auto& name : kNames) ExpectConverted("CP936", name);
  for (uint32_t unit = 0; unit < 0x100; ++unit) ExpectConverted("CP936", {static_cast<uint16_t>(unit), 'z'});
}

TEST_F(TextCodecUtf16Test, NothingToConvertOrNoRoomIsAFailure) {
  const uint16_t text[] = {'a', 'b'};
  char out[8];
  EXPECT_EQ(WideToCatalogue(text, 0, out, sizeof out), 0);
  EXPECT_EQ(WideToCatalogue(nullptr, 2, out, sizeof out), 0);
  EXPECT_EQ(WideToCatalogue(text, 2, out, 0), 0);
  EXPECT_EQ(WideToCatalogue(text, 2, out, -1), 0);
  EXPECT_EQ(CatalogueToUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
}  // namespace platform
}  // namespace restavo
