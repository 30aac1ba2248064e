// An entry set's UTF-16 name as catalogue text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restavo {

// Converts with WideToAnsi, as the other engines do; what the code page
// cannot hold becomes "?", and so does a NUL unit (a damaged name), so the
// name keeps its length and shows where it was damaged. Never empty: a name
// that does not convert at all is "?".
std::string ExfatNameToCatalogue(const std::vector<uint16_t>& name);

}  // namespace restavo
