// A user prompt that answers from a script and records what it was asked,
// for the output and recovery tests.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "output/damaged_name.h"
#include "platform/user_prompt.h"

namespace restavo {
namespace test {

class CScriptedPrompt : public CUserPrompt {
 public:
  struct Message {
    std::string text;
    std::string caption;  // empty when the application name was meant
    UINT flags;
  };

  // The answer to every yes/no question.
  int m_yesNoAnswer = IDNO;
  // Answers to the damaged-name question in order; once used up, Rename with
  // the proposal.
  std::deque<std::pair<int, std::string>> m_damagedAnswers;

  // The answer to the go-on question after an output failure.
  bool m_goOnAnswer = true;

  std::vector<Message> m_messages;
  std::vector<std::string> m_damagedAsked;
  int m_goOnAsked = 0;
  // Files of whole folders that were passed over, by outcome.
  unsigned m_passedOverSkipped = 0;
  unsigned m_passedOverFailed = 0;

  bool AskGoOnAfterOutputFailure() override {
    ++m_goOnAsked;
    return m_goOnAnswer;
  }

  void FilesPassedOver(unsigned count, FileOutcome outcome) override {
    (outcome == FileOutcome::kFailed ? m_passedOverFailed : m_passedOverSkipped) += count;
  }

  int ShowMessage(const char* text, const char* caption, UINT flags) override {
    m_messages.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", flags});
    return (flags & 0x0Fu) == MB_YESNO ? m_yesNoAnswer : IDOK;
  }

  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override {
    m_damagedAsked.push_back(damagedName);
    std::pair<int, std::string> answer{kDamagedNameRename, ProposeNewName(damagedName)};
    if (!m_damagedAnswers.empty()) {
      answer = m_damagedAnswers.front();
      m_damagedAnswers.pop_front();
    }
    if (answer.first == kDamagedNameRename) {
      if (answer.second.size() + 1 > newNameSize) return kDamagedNameSkip;
      std::memcpy(newName, answer.second.c_str(), answer.second.size() + 1);
    }
    return answer.first;
  }
};

// Installs a prompt for the life of a scope.
class CPromptScope {
 public:
  explicit CPromptScope(CUserPrompt* prompt) : m_previous(SetUserPrompt(prompt)) {}
  ~CPromptScope() { SetUserPrompt(m_previous); }
  CPromptScope(const CPromptScope&) = delete;
  CPromptScope& operator=(const CPromptScope&) = delete;

 private:
  CUserPrompt* m_previous;
};

}  // namespace test
}  // namespace restavo
