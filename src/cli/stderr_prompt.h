// The command line's user prompt: message-box texts go to stderr exactly as
// they stand and the run goes on as if OK were pressed (No to a question, so
// nothing is overwritten; a damaged name is skipped).
#pragma once

#include "platform/user_prompt.h"

namespace restavo {
namespace cli {

class CStderrPrompt : public CUserPrompt {
 public:
  int ShowMessage(const char* text, const char* caption, UINT flags) override;
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override;
};

// Installs a CStderrPrompt for the life of the process.
void InstallStderrPrompt();

}  // namespace cli
}  // namespace restavo
