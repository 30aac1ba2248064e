/*
 * Holds the process-wide prompt in an atomic pointer and falls back to a prompt that writes to
 * stderr while none is installed. The base AskExistingFile asks string 61204 with the path filled
 * in and overwrites only on Yes.
 */
#include "platform/user_prompt.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/resource_strings.h"
#include "platform/text_codec.h"

namespace restavo {

namespace {

// Until a front end installs its own: tell on stderr, change nothing that exists.
class CStderrPrompt : public CUserPrompt {
 public:
  int ShowMessage(const char* text, const char* caption, UINT flags) override {
    const std::string title = caption != nullptr ? std::string(caption) : LoadResString(IDS_APP_NAME);
    std::fprintf(stderr, "%s: %s\n", platform::CatalogueToUtf8(title).c_str(),
                 platform::CatalogueToUtf8(text != nullptr ? text : "").c_str());
    // The low four bits pick the button set; a Yes/No box gets No, so nothing is overwritten, and
    // any other box gets OK.
    return (flags & 0x0Fu) == MB_YESNO ? IDNO : IDOK;
  }

  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override {
    if (newNameSize == 0) return kDamagedNameSkip;
    size_t i = 0;
    // Copies at most newNameSize - 1 bytes, replacing each '?' with '_', so "A?B.TXT" becomes
    // "A_B.TXT"; an empty result means skip.
    for (; damagedName[i] != '\0' && i + 1 < newNameSize; ++i)
      newName[i] = damagedName[i] == '?' ? '_' : damagedName[i];
    newName[i] = '\0';
    return i > 0 ? kDamagedNameRename : kDamagedNameSkip;
  }
};

CStderrPrompt g_stderrPrompt;
std::atomic<CUserPrompt*> g_prompt{nullptr};

}  // namespace

ExistingFileAnswer CUserPrompt::AskExistingFile(const char* path) {
  const std::string question = FormatResString(IDS_FILE_EXISTS, path);
  return ShowMessage(question.c_str(), nullptr, MB_YESNO) == IDYES ? ExistingFileAnswer::kOverwrite
                                                                   : ExistingFileAnswer::kSkip;
}

CUserPrompt& UserPrompt() {
  CUserPrompt* prompt = g_prompt.load();
  return prompt != nullptr ? *prompt : g_stderrPrompt;
}

CUserPrompt* SetUserPrompt(CUserPrompt* prompt) { return g_prompt.exchange(prompt); }

}  // namespace restavo
