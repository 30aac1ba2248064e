// Names in the listing are the volume's own bytes, and a damaged or hostile
// volume can put a tab or a line break in one, which would split the line or
// forge another. The listing writes such bytes escaped, and recover takes
// paths in the same form: a control character (below 0x20, and 0x7F) becomes
// \xHH with two hex digits, and a backslash becomes two backslashes. So does
// every byte that is not part of a well-formed UTF-8 sequence (an 8.3 name
// whose bytes the code page cannot decode is kept as those bytes), so the
// listing is always UTF-8. Everything else stands as it is.
#pragma once

#include <string>

namespace restavo {
namespace cli {

// True when `text` holds a byte the listing escapes.
bool NeedsListingEscape(const std::string& text);

// `text` with those bytes escaped.
std::string EscapeForListing(const std::string& text);

// `text` fit for a terminal: control characters other than a line break
// become \xHH, so that a name from a damaged or hostile volume cannot move the
// cursor, change colours or send the terminal commands. Backslashes stay.
std::string ForTerminal(const std::string& text);

// The text a listed path stands for: \xHH and \\ undone; a backslash that
// starts neither is kept as it is.
std::string UnescapeListed(const std::string& listed);

}  // namespace cli
}  // namespace restavo
