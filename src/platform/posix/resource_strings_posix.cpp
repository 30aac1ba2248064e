/*
 * Finds a string by id in a table built from res/strings.h and converts it from UTF-8 to the
 * catalogue code page.
 */
#include "platform/resource_strings.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {
struct Entry {
  unsigned id;
  const char* text;
};
#define RESTAVO_STRING(id, text) {id, text},
const Entry kStrings[] = {
#include "res/strings.h"
};
#undef RESTAVO_STRING
}  // namespace

std::string LoadResString(unsigned id) {
  for (const Entry& entry : kStrings)
    if (entry.id == id) return platform::Utf8ToCatalogue(entry.text);
  // An id absent from the table gives an empty string.
  return std::string();
}

}  // namespace restavo
