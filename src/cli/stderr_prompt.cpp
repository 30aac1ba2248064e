/*
 * CStderrPrompt prints each box's text to stderr and answers it at once; InstallStderrPrompt makes
 * one static instance the process's prompt.
 */
#include "cli/stderr_prompt.h"

#include <cstdio>
#include <string>

#include "cli/listed_text.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

int CStderrPrompt::ShowMessage(const char* text, const char* /*caption*/, UINT flags) {
  std::fprintf(stderr, "%s\n", ForTerminal(platform::CatalogueToUtf8(text != nullptr ? text : "")).c_str());
  std::fflush(stderr);
  // Only a yes/no question gets No; every other button set gets OK.
  switch (flags & 0x0Fu) {
    case MB_YESNO:
      return IDNO;
    case MB_OKCANCEL:
    default:
      return IDOK;
  }
}

int CStderrPrompt::AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) {
  (void)damagedName;
  // An empty name is written only when the buffer has room for the terminator.
  if (newNameSize > 0) newName[0] = '\0';
  return kDamagedNameSkip;
}

void InstallStderrPrompt() {
  static CStderrPrompt prompt;
  SetUserPrompt(&prompt);
}

}  // namespace cli
}  // namespace restavo
