// Case folding of catalogue characters, the port under the name search.
//
// A character is one byte, or a lead byte and its second byte as
// (lead << 8) | second (see CatalogueCharacterBytes). On Windows the system
// decides (CharUpperBuffA in the ANSI code page, so full-width and other
// letters fold as the user's system folds them); natively ASCII letters fold,
// and so do the full-width Latin letters of code page 936 when the catalogue
// holds that code page.
#pragma once

#include <cstdint>

namespace restavo {
namespace platform {

// The upper-case form of catalogue character `character`; the character
// itself when it has none. Never 0 for a character that is not 0.
uint16_t FoldCatalogueCharacter(uint16_t character);

}  // namespace platform
}  // namespace restavo
