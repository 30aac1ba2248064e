// The window program's answer to the core's questions and messages: real
// message boxes, and the damaged-name dialog.
#pragma once

#include "platform/user_prompt.h"

namespace restavo {

class CWindowPrompt : public CUserPrompt {
 public:
  int ShowMessage(const char* text, const char* caption, UINT flags) override;
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override;
  // Yes goes on with the next file, No stops the run.
  bool AskGoOnAfterOutputFailure() override;
};

}  // namespace restavo
