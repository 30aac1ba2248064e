// Text conversion natively, with iconv. The catalogue's code page is settable
// (UTF-8 for the CLI, 936 in tests); FAT short names arrive in the OEM code page.
#include <iconv.h>
#include <strings.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/text_codec.h"

namespace restavo {
namespace platform {

namespace {

std::mutex g_codePageLock;
std::string g_catalogueCodePage = "UTF-8";
std::string g_oemCodePage = "CP936";

std::string CatalogueCodePage() {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  return g_catalogueCodePage;
}

// What the catalogue code page is, readable without the lock: names are
// converted once per MFT record, and most need no iconv.
enum CatalogueKind { kCatalogueUtf8, kCatalogueAsciiSuperset, kCatalogueOther };
std::atomic<int> g_catalogueKind{kCatalogueUtf8};

CatalogueKind KindOf(const std::string& name) {
  if (strcasecmp(name.c_str(), "UTF-8") == 0 || strcasecmp(name.c_str(), "UTF8") == 0) return kCatalogueUtf8;
  if (strcasecmp(name.c_str(), "CP936") == 0 || strcasecmp(name.c_str(), "GBK") == 0) return kCatalogueAsciiSuperset;
  return kCatalogueOther;
}

// UTF-16 to UTF-8. An unpaired surrogate becomes "?", as WideCharToMultiByte
// puts the system's default character for what it cannot convert; a full
// buffer is a failure (0).
int WideToUtf8(const uint16_t* text, int length, char* out, int outSize) {
  int used = 0;
  for (int i = 0; i < length; ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code < 0xE000) {
      if (code >= 0xDC00 || i + 1 == length || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) {
        code = '?';
      } else {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
      }
    }
    const int need = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (need > outSize - used) return 0;
    char* o = out + used;
    switch (need) {
      case 1:
        o[0] = static_cast<char>(code);
        break;
      case 2:
        o[0] = static_cast<char>(0xC0 | (code >> 6));
        o[1] = static_cast<char>(0x80 | (code & 0x3F));
        break;
      case 3:
        o[0] = static_cast<char>(0xE0 | (code >> 12));
        o[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        o[2] = static_cast<char>(0x80 | (code & 0x3F));
        break;
      default:
        o[0] = static_cast<char>(0xF0 | (code >> 18));
        o[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        o[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        o[3] = static_cast<char>(0x80 | (code & 0x3F));
        break;
    }
    used += need;
  }
  return used;
}

std::string OemCodePage() {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  return g_oemCodePage;
}

// Converts all of `in` or nothing: an unconvertible input or a full buffer is
// a failure (0). With `utf16Fallback` (the input is UTF-16LE) a unit that
// cannot be converted, or an unpaired surrogate, becomes "?" instead, as
// WideCharToMultiByte puts the system's default character.
int Convert(const std::string& to, const std::string& from, const char* in, size_t inBytes, char* out,
            int outSize, bool utf16Fallback = false) {
  if (outSize <= 0) return 0;
  if (inBytes == 0) return 0;
  // One descriptor per thread and direction, reset before each use: opening
  // one per name would cost more than the NTFS scan's reading of the MFT.
  struct CachedDescriptor {
    std::string to, from;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~CachedDescriptor() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local CachedDescriptor cached;
  if (cached.cd == reinterpret_cast<iconv_t>(-1) || cached.to != to || cached.from != from) {
    if (cached.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cached.cd);
    cached.cd = iconv_open(to.c_str(), from.c_str());
    cached.to = to;
    cached.from = from;
  }
  iconv_t cd = cached.cd;
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t outLeft = static_cast<size_t>(outSize);
  for (;;) {
    if (iconv(cd, &inPtr, &inBytes, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    // EILSEQ or EINVAL (a high surrogate at the end) at inPtr: one unit, or a
    // whole surrogate pair the target lacks, becomes "?".
    if (!utf16Fallback || (errno != EILSEQ && errno != EINVAL) || inBytes < 2 || outLeft == 0) return 0;
    const auto unit = [&](size_t at) {
      return static_cast<uint16_t>(static_cast<unsigned char>(inPtr[at]) | static_cast<unsigned char>(inPtr[at + 1]) << 8);
    };
    const uint16_t first = unit(0);
    const bool pair = first >= 0xD800 && first < 0xDC00 && inBytes >= 4 && unit(2) >= 0xDC00 && unit(2) < 0xE000;
    const size_t skip = pair ? 4 : 2;
    *outPtr++ = '?';
    --outLeft;
    inPtr += skip;
    inBytes -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1) || inBytes != 0) return 0;
  return static_cast<int>(outPtr - out);
}

std::string ConvertString(const std::string& to, const std::string& from, const std::string& text) {
  if (text.empty() || to == from) return text;
  std::vector<char> out(text.size() * 4 + 16);
  const int n = Convert(to, from, text.data(), text.size(), out.data(), static_cast<int>(out.size()));
  return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : text;
}

}  // namespace

int WideToCatalogue(const uint16_t* text, int length, char* out, int outSize) {
  if (text == nullptr || length <= 0 || outSize <= 0) return 0;
  const int kind = g_catalogueKind.load(std::memory_order_relaxed);
  if (kind == kCatalogueUtf8) return WideToUtf8(text, length, out, outSize);
  if (kind == kCatalogueAsciiSuperset) {
    int i = 0;
    while (i < length && text[i] < 0x80) ++i;
    if (i == length) {  // ASCII is itself there
      if (length > outSize) return 0;
      for (i = 0; i < length; ++i) out[i] = static_cast<char>(text[i]);
      return length;
    }
  }
  // UTF-16LE bytes, whatever the host order.
  std::vector<char> bytes(static_cast<size_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return Convert(CatalogueCodePage(), "UTF-16LE", bytes.data(), bytes.size(), out, outSize, true);
}

bool IsCatalogueLeadByte(unsigned char byte) {
  return g_catalogueKind.load(std::memory_order_relaxed) == kCatalogueAsciiSuperset && byte >= 0x81 && byte <= 0xFE;
}

int OemToCatalogue(const char* bytes, int length, char* out, int outSize) {
  if (bytes == nullptr || length <= 0) return 0;
  const int n = Convert(CatalogueCodePage(), OemCodePage(), bytes, static_cast<size_t>(length), out, outSize);
  if (n > 0) return n;
  // Bytes the OEM code page cannot decode are kept as they are rather than lost.
  if (length > outSize) return 0;
  for (int i = 0; i < length; ++i) out[i] = bytes[i];
  return length;
}

std::string CatalogueToUtf8(const std::string& text) {
  if (g_catalogueKind.load(std::memory_order_relaxed) == kCatalogueUtf8) return text;
  return ConvertString("UTF-8", CatalogueCodePage(), text);
}

std::string Utf8ToCatalogue(const std::string& text) {
  if (g_catalogueKind.load(std::memory_order_relaxed) == kCatalogueUtf8) return text;
  return ConvertString(CatalogueCodePage(), "UTF-8", text);
}

void SetCatalogueCodePage(const std::string& name) {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  g_catalogueCodePage = name;
  g_catalogueKind.store(KindOf(name), std::memory_order_relaxed);
}

void SetOemCodePage(const std::string& name) {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  g_oemCodePage = name;
}

}  // namespace platform
}  // namespace restavo
