// Text conversion: the port under WideToAnsi and the FAT short names.
//
// On Windows names stay in the system code page: UTF-16 goes through
// WideCharToMultiByte(CP_ACP) and 8.3 bytes are kept as stored. Natively the
// catalogue holds whatever the settable target code page says (UTF-8 for the
// CLI, 936 in tests), converted with iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace restavo {
namespace platform {

// UTF-16 to the catalogue's code page, without a terminator; what the code
// page cannot hold, an unpaired surrogate included, becomes "?" (the system's
// default character, as WideCharToMultiByte without one of its own gives it).
// Returns the bytes written, 0 on failure (a full buffer).
int WideToCatalogue(const uint16_t* text, int length, char* out, int outSize);

// The bytes of an 8.3 name (stored in the volume's OEM code page) as catalogue
// text. Returns the bytes written (no terminator), 0 on failure.
int OemToCatalogue(const char* bytes, int length, char* out, int outSize);

// True when `byte` starts a double-byte character in the catalogue's code page
// (IsDBCSLeadByte on Windows; natively 0x81 to 0xFE for CP936/GBK, never for
// UTF-8, whose bytes of multibyte characters are all 0x80 or above anyway).
// The byte after a lead byte may be any of 0x40 to 0xFE, "\\", "[" and "|"
// among them, so text is searched for those characters one character at a time.
bool IsCatalogueLeadByte(unsigned char byte);

// The bytes of the catalogue character at text[at] (`size` bytes in all): 2
// for a lead byte followed by a second byte, 1 otherwise. Second bytes are
// 0x40 and above, so a lead byte before "?", "/" or a control character
// (broken text) stands alone, as does one at the very end: those characters
// are always seen.
inline size_t CatalogueCharacterBytes(const char* text, size_t at, size_t size) {
  return IsCatalogueLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < size &&
                 static_cast<unsigned char>(text[at + 1]) >= 0x40
             ? 2
             : 1;
}

// Catalogue text to UTF-8, for printing (identity where the catalogue is UTF-8).
std::string CatalogueToUtf8(const std::string& text);
// UTF-8 to catalogue text (command-line paths); identity where the catalogue is UTF-8.
std::string Utf8ToCatalogue(const std::string& text);

// Native only: the iconv names of the catalogue and OEM code pages
// (defaults "UTF-8" and "CP936"). Ignored on Windows, where the system decides.
void SetCatalogueCodePage(const std::string& name);
void SetOemCodePage(const std::string& name);

}  // namespace platform
}  // namespace restavo
