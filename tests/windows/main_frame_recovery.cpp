/*
 * Runs recovery through the main window the way a user does and builds the matching restavo-cli
 * command. A test fills the global g_answer; the dialog observer reads it to fill and confirm the
 * recover dialog or press a button in the bad-name dialog, and counts each showing. Recover sets
 * the folder and structure flag, sends ID_RECOVER to the focused control, then pumps messages
 * until the run is over.
 */
#include "windows/main_frame_recovery.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/resource_strings.h"
#include "resource.h"
#include "winlib/dialog.h"

namespace restavo {
namespace test {

RecoverAnswer g_answer;

void AnswerRecoverDialog(CDialog* dialog) {
  // The bad-name dialog is answered only when a button is set; the early return keeps it from
  // falling through to the recover-dialog checks.
  if (dialog->GetTemplateId() == IDD_BAD_NAME && g_answer.badNameButton != 0) {
    ++g_answer.badNameShown;
    ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(g_answer.badNameButton, BN_CLICKED), 0);
    return;
  }
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ++g_answer.shown;
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_answer.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, g_answer.streams ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, g_answer.structure ? BST_CHECKED : BST_UNCHECKED);
  ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // A queued cancel after the OK still closes the dialog when it refuses the OK, so ID_RECOVER
  // returns without a run.
  if (g_answer.cancelAfterOk) ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

std::string ItemPath(HWND tree, HTREEITEM item) {
  std::string path;
  // Walks from the item up to the root, putting each text in front; items "A" > "b" > "c" give
  // "A/b/c".
  for (; item != nullptr; item = TreeView_GetParent(tree, item)) {
    char text[1024] = {};
    TVITEMA data = {};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof(text);
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    path = path.empty() ? std::string(text) : std::string(text) + "/" + path;
  }
  return path;
}

std::vector<std::string> SelectEveryRow(HWND list, const std::string& folderPath) {
  const std::vector<ListRow> rows = ReadList(list);
  std::vector<std::string> paths;
  for (size_t i = 0; i < rows.size(); ++i) {
    ListView_SetItemState(list, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    // Column 0 is taken as the row's name.
    paths.push_back(folderPath + "/" + rows[i].columns[0]);
  }
  return paths;
}

bool WaitForRunEnd(CFrameSession& session) {
  const std::string done = LoadResString(61311);
  return PumpUntil([&] {
    // A count of zero means the dialog never appeared, so no run will ever report an end.
    return session.Frame() == nullptr || g_answer.shown == 0 ||
           session.Frame()->StatusBar().GetPaneText(0) == done;
  });
}

bool Recover(CFrameSession& session, HWND focus, const std::string& folder, bool structure) {
  g_answer.folder = folder;
  g_answer.structure = structure;
  ::SetFocus(focus);
  session.Command(ID_RECOVER);
  // The running flag clears before the status bar says the run is done, so both waits are needed.
  return PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsRecovering(); }) &&
         WaitForRunEnd(session);
}

int CliRecover(char letter, const std::vector<std::string>& paths, const std::string& folder, bool structure,
               const std::string& damaged, bool streams, bool deep) {
  // No backslash before the closing quote: it would escape the quote.
  std::string out = folder;
  while (!out.empty() && out.back() == '\\') out.pop_back();
  std::string arguments = "recover --out \"" + out + "\" --damaged " + damaged;
  if (structure) arguments += " --structure";
  if (streams) arguments += " --streams";
  if (deep) arguments += " --deep";
  // The drive goes after the options, as "X:", then each path quoted.
  arguments += std::string(" ") + letter + ":";
  for (const std::string& path : paths) arguments += " \"" + path + "\"";
  return RunBuiltProgram("src/restavo-cli.exe", arguments);
}

}  // namespace test
}  // namespace restavo
