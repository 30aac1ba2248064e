// Text conversion on Windows: names stay in the system code page.
#include <cstring>
#include <vector>

#include "platform/text_codec.h"
#include "platform/wintypes.h"

namespace restavo {
namespace platform {

namespace {

// Converts between two code pages through UTF-16. The first call of each conversion function sizes
// the result and the second fills it. If either sizing step fails, the input comes back unchanged,
// so the bytes pass through instead of being lost.
std::string Recode(UINT from, UINT to, const std::string& text) {
  if (text.empty()) return text;
  const int wide = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return text;
  std::vector<wchar_t> buffer(static_cast<size_t>(wide));
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), buffer.data(), wide);
  const int bytes = WideCharToMultiByte(to, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return text;
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, buffer.data(), wide, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

// Asks the system's ANSI code page whether the byte opens a double-byte character.
bool IsCatalogueLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

int WideToCatalogue(const uint16_t* text, int length, char* out, int outSize) {
  static_assert(sizeof(wchar_t) == sizeof(uint16_t), "Windows wide characters are UTF-16 units");
  // Returns the number of bytes written, or the size needed when outSize is 0. It returns 0 on
  // failure. Characters the code page cannot hold become the system default character.
  return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), length, out, outSize,
                             nullptr, nullptr);
}

// Returns 0 for null or empty input, or input longer than outSize. Otherwise it returns the length
// copied; no terminator is added.
int OemToCatalogue(const char* bytes, int length, char* out, int outSize) {
  // Short names are shown with the bytes the volume stores.
  if (bytes == nullptr || length <= 0 || length > outSize) return 0;
  std::memcpy(out, bytes, static_cast<size_t>(length));
  return length;
}

std::string CatalogueToUtf8(const std::string& text) { return Recode(CP_ACP, CP_UTF8, text); }

std::string Utf8ToCatalogue(const std::string& text) { return Recode(CP_UTF8, CP_ACP, text); }

// On Windows the catalogue and OEM code pages are the system's own, so the names passed here are
// ignored.
void SetCatalogueCodePage(const std::string&) {}
void SetOemCodePage(const std::string&) {}

}  // namespace platform
}  // namespace restavo
