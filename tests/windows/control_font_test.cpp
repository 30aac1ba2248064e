// Fonts with the smoothing spelled out: the same face and size as the font
// they replace, one font per description, and no control of the main window
// left drawing with a default-quality font (each of those costs Wine a look
// at the X resources every time a DC selects it).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "windows/main_frame_harness.h"
#include "winlib/control_font.h"

namespace restavo {
namespace test {
namespace {

LOGFONTA Describe(HFONT font) {
  LOGFONTA logFont = {};
  ::GetObjectA(font, sizeof logFont, &logFont);
  return logFont;
}

TEST(ControlFont, KeepsTheFaceAndSizeAndSpellsOutTheQuality) {
  const BYTE quality = SystemFontQuality();
  if (quality == DEFAULT_QUALITY) GTEST_SKIP() << "the smoothing settings cannot be read here";
  auto gui = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HFONT explicitFont = ExplicitQualityFont(gui);
  ASSERT_NE(explicitFont, nullptr);
  ASSERT_NE(explicitFont, gui);
  LOGFONTA before = Describe(gui);
  LOGFONTA after = Describe(explicitFont);
  EXPECT_EQ(quality, after.lfQuality);
  after.lfQuality = before.lfQuality;
  EXPECT_EQ(0, std::memcmp(&before, &after, offsetof(LOGFONTA, lfFaceName)));
  EXPECT_STREQ(before.lfFaceName, after.lfFaceName);

  // One font per description, and a font already explicit is kept.
  EXPECT_EQ(explicitFont, ExplicitQualityFont(gui));
  EXPECT_EQ(explicitFont, ExplicitQualityFont(explicitFont));
  LOGFONTA draft = before;
  draft.lfQuality = DRAFT_QUALITY;
  HFONT draftFont = ::CreateFontIndirectA(&draft);
  EXPECT_EQ(draftFont, ExplicitQualityFont(draftFont));
  ::DeleteObject(draftFont);
  EXPECT_EQ(nullptr, ExplicitQualityFont(nullptr));
}

BOOL CALLBACK CollectDefaultQuality(HWND window, LPARAM parameter) {
  auto font = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
  if (font != nullptr && Describe(font).lfQuality == DEFAULT_QUALITY) {
    char className[64] = "";
    ::GetClassNameA(window, className, sizeof className);
    reinterpret_cast<std::vector<std::string>*>(parameter)->push_back(className);
  }
  return TRUE;
}

class ControlFontFrame : public FrameTest {};

TEST_F(ControlFontFrame, NoControlOfTheMainWindowDrawsWithADefaultQualityFont) {
  if (SystemFontQuality() == DEFAULT_QUALITY) GTEST_SKIP() << "the smoothing settings cannot be read here";
  CRecordingPrompt prompt;
  CFrameSession session(&prompt);
  ASSERT_TRUE(session.Created());
  std::vector<std::string> defaultQuality;
  ::EnumChildWindows(session.Handle(), &CollectDefaultQuality, reinterpret_cast<LPARAM>(&defaultQuality));
  EXPECT_TRUE(defaultQuality.empty()) << "first: " << defaultQuality.front() << " of " << defaultQuality.size();
  // The tree and the list are among those checked.
  EXPECT_NE(nullptr, reinterpret_cast<HFONT>(::SendMessageA(session.TreeHandle(), WM_GETFONT, 0, 0)));
  EXPECT_NE(nullptr, reinterpret_cast<HFONT>(::SendMessageA(session.ListHandle(), WM_GETFONT, 0, 0)));
}

}  // namespace
}  // namespace test
}  // namespace restavo
