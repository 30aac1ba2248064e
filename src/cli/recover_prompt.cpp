#include "cli/recover_prompt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/listed_text.h"
#include "cli/recover_progress.h"
#include "output/damaged_name.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

namespace {

// The system's error texts end in a line break of their own.
std::string WithoutTrailingBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

int CCliPrompt::ShowMessage(const char* text, const char*, UINT flags) {
  if ((flags & 0xF0u) == MB_ICONERROR) m_sawError = true;
  std::string line = ForTerminal(WithoutTrailingBreaks(platform::CatalogueToUtf8(text != nullptr ? text : "")));
#ifndef _WIN32
  // Output paths are built with backslashes; show them the way this system writes paths.
  for (char& c : line)
    if (c == '\\') c = '/';
#endif
  const bool question = (flags & 0x0Fu) == MB_YESNO;
  const int answer = question ? (m_overwrite ? IDYES : IDNO) : IDOK;
  if (m_progress != nullptr) m_progress->Clear();
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", line.c_str());
  return answer;
}

int CCliPrompt::AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) {
  if (m_damaged == DamagedNamePolicy::kSkipAll) return kDamagedNameSkipAll;
  if (m_damaged == DamagedNamePolicy::kSkip) return kDamagedNameSkip;
  const std::string proposal = ProposeNewName(damagedName != nullptr ? damagedName : "");
  if (!IsUsableName(proposal) || proposal.size() + 1 > newNameSize) return kDamagedNameSkip;
  std::memcpy(newName, proposal.c_str(), proposal.size() + 1);
  return kDamagedNameRename;
}

}  // namespace cli
}  // namespace restavo
