// How restavo-cli recover answers the questions the recovery asks: every
// message goes to stderr with its exact text, the overwrite question is
// answered as --overwrite says, and damaged names as --damaged says.
#pragma once

#include "platform/user_prompt.h"

namespace restavo {
namespace cli {

class CTerminalProgress;

enum class DamagedNamePolicy { kRename, kSkip, kSkipAll };

class CCliPrompt : public CUserPrompt {
 public:
  CCliPrompt(bool overwrite, DamagedNamePolicy damaged) : m_overwrite(overwrite), m_damaged(damaged) {}

  int ShowMessage(const char* text, const char* caption, UINT flags) override;
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override;

  // A progress line to clear before a message is written.
  void SetProgress(CTerminalProgress* progress) { m_progress = progress; }

  // Something went wrong that the user was told about with an error icon.
  bool SawError() const { return m_sawError; }

 private:
  bool m_overwrite;
  DamagedNamePolicy m_damaged;
  bool m_sawError = false;
  CTerminalProgress* m_progress = nullptr;
};

}  // namespace cli
}  // namespace restavo
