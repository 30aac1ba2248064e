// Everything below the user interface that asks or tells the user goes through
// the current CUserPrompt: the NTFS read-error boxes, the recovery step's
// questions and messages, the damaged-name dialog. The GUI installs one that
// shows real windows (MessageBoxA, dialog 141); the CLI one that writes the
// exact texts to stderr and answers as its options say.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

namespace restavo {

// Answers of the damaged-file-name dialog.
constexpr int kDamagedNameRename = IDOK;      // 1: use the new name
constexpr int kDamagedNameSkip = IDCANCEL;    // 2: skip this one
constexpr int kDamagedNameSkipAll = 1005;     // skip this and every later one

// What becomes of an output file that exists already.
enum class ExistingFileAnswer { kOverwrite, kSkip, kNumbered };

// How the recovery step settled one file.
enum class FileOutcome {
  kRecovered,    // written whole under its final name
  kSkipped,      // not written: it existed
  kIncomplete,   // the volume failed part way; what was read stands under the final name
  kFailed,       // nothing was kept
  kInterrupted,  // stopped part way; nothing was kept
  kNameSkipped,  // not written: its damaged name was skipped
  kFirstClusterReused,  // not written: a deleted FAT file whose first cluster another file uses now
};

class CUserPrompt {
 public:
  virtual ~CUserPrompt() = default;

  // MessageBoxA: `caption` null means the application name (string 57344).
  // Returns the button pressed (IDOK, IDYES, IDNO, ...).
  virtual int ShowMessage(const char* text, const char* caption, UINT flags) = 0;

  // The damaged-file-name dialog: shows `damagedName`; on kDamagedNameRename
  // `newName` (of `newNameSize` bytes) holds the checked new name.
  virtual int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) = 0;

  // The output file `path` exists. The window program asks string 61204 with
  // Yes (overwrite) and No (skip); this default does the same through ShowMessage.
  virtual ExistingFileAnswer AskExistingFile(const char* path);

  // Told when the engine starts on a file of `bytes` bytes bound for `path`
  // (a progress display counts them).
  // The output folder a folder's files are about to go to, for messages
  // that name it when it cannot be made.
  virtual void OutputFolderChosen(const char* folder) {}

  virtual void FileStarting(const char* path, uint64_t bytes) {
    (void)path;
    (void)bytes;
  }

  // Told once for every file the recovery step settles: `wanted` is the output
  // path it was to have, `written` where it stands (a numbered name when the
  // wanted one was taken; empty when nothing was kept), `error` the output's
  // system error code for a failure of the output, 0 otherwise.
  virtual void FileSettled(const char* wanted, const char* written, FileOutcome outcome, DWORD error) {
    (void)wanted;
    (void)written;
    (void)outcome;
    (void)error;
  }

  // Told for the `count` files of a folder that were not handed to the
  // engine one by one: kNameSkipped when the folder's damaged name was
  // skipped, kFailed when the folder could not be made.
  virtual void FilesPassedOver(unsigned count, FileOutcome outcome) {
    (void)count;
    (void)outcome;
  }

  // The output could not be written (a full disk, no permission, a folder
  // that cannot be made). True goes on with the next file, false stops the
  // run as the stop command does. Asked at most once a run.
  virtual bool AskGoOnAfterOutputFailure() { return true; }
};

// The prompt in force for the whole process. Never null: until one is
// installed, a prompt that writes the texts to stderr and answers as a careful
// user would: OK, No to questions (nothing is overwritten), Rename to the
// proposed name.
CUserPrompt& UserPrompt();
// Installs `prompt` (not owned; null restores the default). Returns the previous one.
CUserPrompt* SetUserPrompt(CUserPrompt* prompt);

}  // namespace restavo
