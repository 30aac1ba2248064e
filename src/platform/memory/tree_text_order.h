// The order in which the tree control sorts its items' texts: lstrcmpi, that
// is a case-insensitive word sort. For ASCII the system's collation is followed
// (punctuation before digits before letters, hyphen and apostrophe counting only
// between texts that are otherwise equal); other bytes sort after ASCII by value.
#pragma once

namespace restavo {

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int CompareTreeTexts(const char* a, const char* b);

}  // namespace restavo
