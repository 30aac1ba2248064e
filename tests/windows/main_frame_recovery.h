// Recovery through the main window as a user runs it (F7, dialog 135
// answered through the dialog seam, the run awaited) and the output folder
// against restavo-cli recover of the same selection: bytes and times.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "windows/main_frame_harness.h"

namespace restavo {

class CDialog;

namespace test {

// How the dialog seam answers dialog 135 (the seam takes a plain function).
struct RecoverAnswer {
  std::string folder;
  bool streams = false;
  bool structure = false;
  bool cancelAfterOk = false;  // for an OK the dialog refuses
  int shown = 0;
  int badNameButton = 0;  // the button pressed in dialog 141 (0: none)
  int badNameShown = 0;
};
extern RecoverAnswer g_answer;

// The seam's observer: fills and confirms dialog 135 from g_answer, presses
// g_answer.badNameButton in dialog 141. Install with CDialog::SetInitObserver.
void AnswerRecoverDialog(CDialog* dialog);

// The listing's path of a tree item: the item texts from the top down, "/".
std::string ItemPath(HWND tree, HTREEITEM item);

// Selects every row of the list, which shows the folder at `folderPath`;
// the rows' paths as restavo-cli takes them.
std::vector<std::string> SelectEveryRow(HWND list, const std::string& folderPath);

// The worker clears the running flag before it reports its end on the status
// bar: a run is over once the bar says "已完成" (or nothing ran).
bool WaitForRunEnd(CFrameSession& session);

// F7 with the focus on `focus`, the dialog answered, the run awaited.
bool Recover(CFrameSession& session, HWND focus, const std::string& folder, bool structure);

// restavo-cli recover of `paths` on drive `letter` into `folder` (with
// --deep when `deep`, for what the window's deep scan listed): its exit code.
int CliRecover(char letter, const std::vector<std::string>& paths, const std::string& folder, bool structure,
               const std::string& damaged = "rename", bool streams = false, bool deep = false);

}  // namespace test
}  // namespace restavo
