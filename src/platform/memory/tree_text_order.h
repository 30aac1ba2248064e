// The order in which the tree control sorts its items' texts: lstrcmpi, that
// is a case-insensitive word sort in the user's locale. On Windows it is
// lstrcmpiA itself. Natively (where the texts are UTF-8) it is built after the
// system's collation for the Simplified Chinese locale: punctuation before
// digits before letters, hyphen and apostrophe counting only between texts
// that are otherwise equal, then other characters in the order of their GBK
// codes (which for the common Chinese characters is their pinyin order, as the
// control sorts them), so that the command line lists in the same order on
// both platforms.
#pragma once

namespace restavo {

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int CompareTreeTexts(const char* a, const char* b);

}  // namespace restavo
