#include "app/window_prompt.h"

#include <cstring>

#include "app/bad_name_dialog.h"
#include "platform/resource_strings.h"
#include "winlib/dialog.h"

namespace restavo {

int CWindowPrompt::ShowMessage(const char* text, const char* caption, UINT flags) {
  std::string appName;
  if (caption == nullptr) {
    appName = LoadResString(IDS_APP_NAME);
    caption = appName.c_str();
  }
  // Owned by the dialog it is asked from (the main window when none is
  // open); a worker's box stands on its own, as its thread owns no window.
  const HWND owner = CDialog::PromptOwner();
  return ::MessageBoxA(owner, text, caption, flags);
}

int CWindowPrompt::AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) {
  CBadNameDialog dialog;
  dialog.m_damagedName = damagedName != nullptr ? damagedName : "";
  auto result = static_cast<int>(dialog.DoModal());
  if (result == kDamagedNameRename && newName != nullptr && newNameSize > 0) {
    std::strncpy(newName, dialog.m_newName.c_str(), newNameSize - 1);
    newName[newNameSize - 1] = '\0';
  }
  return result;
}

bool CWindowPrompt::AskGoOnAfterOutputFailure() {
  const std::string question = LoadResString(IDS_GO_ON_AFTER_OUTPUT_FAILURE);
  return ShowMessage(question.c_str(), nullptr, MB_YESNO | MB_ICONWARNING) != IDNO;
}

}  // namespace restavo
