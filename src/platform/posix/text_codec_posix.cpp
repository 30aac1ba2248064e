// Text conversion natively, with iconv. The catalogue's code page is settable
// (UTF-8 for the CLI, 936 in tests); FAT short names arrive in the OEM code page.
#include <iconv.h>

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

std::string OemCodePage() {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  return g_oemCodePage;
}

// Converts all of `in` or nothing: like WideCharToMultiByte without a default
// character, an unconvertible input or a full buffer is a failure (0).
int Convert(const std::string& to, const std::string& from, const char* in, size_t inBytes, char* out,
            int outSize) {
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
  const size_t rc = iconv(cd, &inPtr, &inBytes, &outPtr, &outLeft);
  const bool flushed = rc != static_cast<size_t>(-1) && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
  if (!flushed || inBytes != 0) return 0;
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
  if (text == nullptr || length <= 0) return 0;
  // UTF-16LE bytes, whatever the host order.
  std::vector<char> bytes(static_cast<size_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return Convert(CatalogueCodePage(), "UTF-16LE", bytes.data(), bytes.size(), out, outSize);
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

std::string CatalogueToUtf8(const std::string& text) { return ConvertString("UTF-8", CatalogueCodePage(), text); }

std::string Utf8ToCatalogue(const std::string& text) { return ConvertString(CatalogueCodePage(), "UTF-8", text); }

void SetCatalogueCodePage(const std::string& name) {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  g_catalogueCodePage = name;
}

void SetOemCodePage(const std::string& name) {
  std::lock_guard<std::mutex> hold(g_codePageLock);
  g_oemCodePage = name;
}

}  // namespace platform
}  // namespace restavo
