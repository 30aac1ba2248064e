// How restavo-cli recover answers the questions the recovery asks and tells
// what became of each file: messages go to stderr in the CLI's language, an
// existing output file is handled as --existing says (a numbered name by
// default), damaged names as --damaged says, and every settled file is counted
// for the summary line.
#pragma once

#include <string>

#include "platform/user_prompt.h"

namespace restavo {
namespace cli {

class CTerminalProgress;

enum class DamagedNamePolicy { kRename, kSkip, kSkipAll };
enum class ExistingPolicy { kNumber, kSkip, kOverwrite };

class CCliPrompt : public CUserPrompt {
 public:
  // `overwrite` false numbers the names of files that exist.
  CCliPrompt(bool overwrite, DamagedNamePolicy damaged)
      : m_existing(overwrite ? ExistingPolicy::kOverwrite : ExistingPolicy::kNumber), m_damaged(damaged) {}

  int ShowMessage(const char* text, const char* caption, UINT flags) override;
  int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) override;
  ExistingFileAnswer AskExistingFile(const char* path) override;
  void FileSettled(const char* wanted, const char* written, FileOutcome outcome, DWORD error) override;
  void FileStarting(const char* path, uint64_t bytes) override;
  void FilesPassedOver(unsigned count, FileOutcome outcome) override;

  void SetExistingPolicy(ExistingPolicy policy) { m_existing = policy; }
  // A progress line to clear before a message is written.
  void SetProgress(CTerminalProgress* progress) { m_progress = progress; }
  // The output folder being made, named when making it fails.
  void SetOutputFolder(const std::string& folder) { m_outputFolder = folder; }
  void OutputFolderChosen(const char* folder) override { SetOutputFolder(folder); }
  // Raw engine diagnostics in full (--verbose) rather than at the end of a line.
  void SetVerbose(bool verbose) { m_verbose = verbose; }

  // Something went wrong that the user was told about with an error icon.
  bool SawError() const { return m_sawError; }

  struct Counts {
    unsigned recovered = 0;  // numbered ones included
    unsigned failed = 0;     // incomplete ones included
    unsigned numbered = 0;
    unsigned skipped = 0;
  };
  const Counts& Tally() const { return m_counts; }
  // How many files the run was asked for: those not settled when it ended
  // were not attempted (the run was stopped).
  void SetAsked(unsigned asked) { m_asked = asked; }
  unsigned NotAttempted() const;
  // "12 recovered, 1 failed, 2 written under numbered names, 0 skipped", and
  // ", 3 not attempted (stopped)" when some were not.
  std::string Summary() const;

 private:
  void Tell(const std::string& line);

  ExistingPolicy m_existing;
  DamagedNamePolicy m_damaged;
  bool m_sawError = false;
  bool m_verbose = false;
  bool m_failureTold = false;  // the failure the next "cannot recover" box is about was told
  Counts m_counts;
  unsigned m_asked = 0;
  std::string m_outputFolder;
  CTerminalProgress* m_progress = nullptr;
};

// "3 written with overwritten clusters", with what that means: deleted files
// written although some of their clusters are in use by other files now.
std::string InUseClustersSummary(unsigned files);

// An output path as this system writes paths, fit for a terminal.
std::string ShownPath(const std::string& cataloguePath);

}  // namespace cli
}  // namespace restavo
