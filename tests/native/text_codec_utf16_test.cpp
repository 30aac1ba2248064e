// UTF-16 names to catalogue text: the native converter must give exactly what
// iconv gives, failures and full buffers included.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace restavo {
namespace platform {
namespace {

// iconv's answer: the converted bytes, or "failed" (all or nothing).
bool IconvConvert(const char* to, const std::vector<uint16_t>& text, std::string* out) {
  std::string bytes;
  for (const uint16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  iconv_t cd = iconv_open(to, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = &bytes[0];
  size_t inLeft = bytes.size();
  char* o = buffer.data();
  size_t outLeft = buffer.size();
  const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out->assign(buffer.data(), static_cast<size_t>(o - buffer.data()));
  return ok;
}

class TextCodecUtf16Test : public ::testing::Test {
 protected:
  void TearDown() override { SetCatalogueCodePage("UTF-8"); }

  // WideToCatalogue with room for exactly the expected bytes and one fewer.
  void ExpectAsIconv(const char* codePage, const std::vector<uint16_t>& text) {
    std::string expected;
    const bool ok = IconvConvert(codePage, text, &expected);
    std::string dump;
    for (const uint16_t unit : text) dump += std::to_string(unit) + " ";
    std::vector<char> out(text.size() * 4 + 16, '#');
    const int length = static_cast<int>(text.size());
    const int n = WideToCatalogue(text.data(), length, out.data(), static_cast<int>(out.size()));
    if (!ok || expected.empty()) {
      EXPECT_EQ(n, 0) << codePage << ": " << dump;
      return;
    }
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
};

TEST_F(TextCodecUtf16Test, Utf8CatalogueMatchesIconv) {
  SetCatalogueCodePage("UTF-8");
  for (const auto& name : kNames) ExpectAsIconv("UTF-8", name);
  // Every single code unit, lone surrogates included.
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) ExpectAsIconv("UTF-8", {static_cast<uint16_t>(unit)});
}

TEST_F(TextCodecUtf16Test, Cp936CatalogueMatchesIconv) {
  SetCatalogueCodePage("CP936");
  for (const auto& name : kNames) ExpectAsIconv("CP936", name);
  for (uint32_t unit = 0; unit < 0x100; ++unit) ExpectAsIconv("CP936", {static_cast<uint16_t>(unit), 'z'});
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
