// Everything below the user interface that asks or tells the user goes through
// the current CUserPrompt: the NTFS read-error boxes, the recovery step's
// questions and messages, the damaged-name dialog. The GUI installs one that
// shows real windows (MessageBoxA, dialog 141); the CLI one that writes the
// exact texts to stderr and answers as its options say.
#pragma once

#include <cstddef>

#include "platform/wintypes.h"

namespace restavo {

// Answers of the damaged-file-name dialog.
constexpr int kDamagedNameRename = IDOK;      // 1: use the new name
constexpr int kDamagedNameSkip = IDCANCEL;    // 2: skip this one
constexpr int kDamagedNameSkipAll = 1005;     // skip this and every later one

class CUserPrompt {
 public:
  virtual ~CUserPrompt() = default;

  // MessageBoxA: `caption` null means the application name (string 57344).
  // Returns the button pressed (IDOK, IDYES, IDNO, ...).
  virtual int ShowMessage(const char* text, const char* caption, UINT flags) = 0;

  // The damaged-file-name dialog: shows `damagedName`; on kDamagedNameRename
  // `newName` (of `newNameSize` bytes) holds the checked new name.
  virtual int AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) = 0;
};

// The prompt in force for the whole process. Never null: until one is
// installed, a prompt that writes the texts to stderr and answers as a careful
// user would: OK, No to questions (nothing is overwritten), Rename to the
// proposed name.
CUserPrompt& UserPrompt();
// Installs `prompt` (not owned; null restores the default). Returns the previous one.
CUserPrompt* SetUserPrompt(CUserPrompt* prompt);

}  // namespace restavo
