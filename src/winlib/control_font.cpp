#include "winlib/control_font.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace restavo {

namespace {

// The fonts made so far, by the face and size they copy; deleted when the
// program ends, after the last window is gone.
class CFontCache {
 public:
  ~CFontCache() {
    for (const Entry& entry : m_entries) ::DeleteObject(entry.font);
  }
  HFONT Find(const LOGFONTA& wanted) {
    for (const Entry& entry : m_entries)
      if (std::memcmp(&entry.logFont, &wanted, sizeof wanted) == 0) return entry.font;
    return nullptr;
  }
  void Add(const LOGFONTA& logFont, HFONT font) { m_entries.push_back({logFont, font}); }
  std::mutex& Lock() { return m_lock; }

 private:
  struct Entry {
    LOGFONTA logFont;
    HFONT font;
  };
  std::vector<Entry> m_entries;
  std::mutex m_lock;
};

CFontCache& Cache() {
  static CFontCache cache;
  return cache;
}

// The description of `font` with the face name's unused bytes zeroed, so
// that two descriptions of one font compare equal byte for byte.
bool Describe(HFONT font, LOGFONTA* logFont) {
  LOGFONTA read = {};
  if (::GetObjectA(font, sizeof read, &read) != sizeof read) return false;
  *logFont = {};
  std::memcpy(logFont, &read, offsetof(LOGFONTA, lfFaceName));
  std::memcpy(logFont->lfFaceName, read.lfFaceName, ::strnlen(read.lfFaceName, LF_FACESIZE - 1));
  return true;
}

}  // namespace

BYTE SystemFontQuality() {
  BOOL smoothing = FALSE;
  if (!::SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0)) return DEFAULT_QUALITY;
  if (!smoothing) return NONANTIALIASED_QUALITY;
  UINT type = 0;
  if (::SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0) && type == FE_FONTSMOOTHINGCLEARTYPE)
    return CLEARTYPE_QUALITY;
  return ANTIALIASED_QUALITY;
}

HFONT ExplicitQualityFont(HFONT font) {
  LOGFONTA logFont;
  if (font == nullptr || !Describe(font, &logFont)) return font;
  if (logFont.lfQuality != DEFAULT_QUALITY) return font;
  logFont.lfQuality = SystemFontQuality();
  if (logFont.lfQuality == DEFAULT_QUALITY) return font;
  CFontCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.Lock());
  if (HFONT known = cache.Find(logFont)) return known;
  HFONT made = ::CreateFontIndirectA(&logFont);
  if (made == nullptr) return font;
  cache.Add(logFont, made);
  return made;
}

void UseExplicitFontQuality(HWND control) {
  if (control == nullptr) return;
  auto current = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
  HFONT wanted = ExplicitQualityFont(current);
  if (wanted != current) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(wanted), TRUE);
}

}  // namespace restavo
