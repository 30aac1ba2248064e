// The damaged-file-name question: a name read from the file system may hold
// "?" where characters were lost. The user is shown the name with a proposed
// repair and may rename, skip this item or skip all. This is the question's
// logic, shared by the dialog window and the command line.
#pragma once

#include <string>

#include "platform/user_prompt.h"

namespace restavo {

// True when a catalogued name cannot be written as it stands: it holds a "?",
// or (only in a damaged or hostile catalogue) a path separator or a control
// character, or it is "." or "..", which would put the file outside its folder.
bool IsDamagedName(const std::string& name);

// True when `name` holds a path separator ("\\" or "/") as a character of its
// own, not as the second byte of a double-byte character.
bool HoldsSeparator(const std::string& name);

// The name the question proposes: every "?" becomes "_". Separators and
// control characters become "_" as well, and a name of dots only becomes
// underscores, so that the proposal always names an entry of its own folder.
std::string ProposeNewName(const std::string& damagedName);

// The check made before a new name is accepted: 0 when it is acceptable,
// otherwise the id of the message to show: IDS_NAME_EMPTY for an empty name,
// IDS_NAME_INVALID for one with a control character, a double quote or one of
// * + , / : ; < = > ? [ \ ] |, and for "." and "..". Bytes of 0x80 and above (multibyte
// characters) are accepted, so names in the user's own script can be given.
unsigned CheckNewName(const std::string& newName);

// The rename answer: when `newName` passes the check returns
// kDamagedNameRename; otherwise shows the check's message through `prompt`
// with the error icon and returns 0 (the question stays open).
int ConfirmRename(const std::string& newName, CUserPrompt& prompt);

// True when `newName` can be used without leaving its folder (non-empty, no
// separator or control character, not "." or ".."): the weaker test a
// non-interactive answer applies to the proposal, which may keep characters
// such as "+" or "[" that long names allow but the interactive check refuses.
bool IsUsableName(const std::string& newName);

}  // namespace restavo
