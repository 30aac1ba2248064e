/*
 * Loads the last search text and its two options from the application settings, and writes them
 * back only when OK is pressed with a non-empty text. Cancel leaves the stored search unchanged.
 */
#include "app/find_dialog.h"

#include "settings/application_settings.h"

namespace restavo {

namespace {
constexpr size_t kMaxSearchChars = 260;
}  // namespace

bool CFindDialog::OnInitDialog() {
  {
    // Set before CDialog::OnInitDialog so the members hold the stored values when the base sets up
    // the controls.
    CSectionLock lock(g_appSettings.m_lock);
    m_text = g_appSettings.m_strLastSearchString;
    m_wholeName = g_appSettings.m_bSearchMatchFullName != 0 ? 1 : 0;
    m_matchCase = g_appSettings.m_bSearchMatchCase != 0 ? 1 : 0;
  }
  CDialog::OnInitDialog();
  HWND edit = GetDlgItem(IDC_FIND_TEXT);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  return false;  // the focus is set
}

void CFindDialog::DoDataExchange(CDataExchange* dx) {
  // The search text is limited to 260 characters.
  DDX_Text(dx, IDC_FIND_TEXT, m_text, kMaxSearchChars);
  DDX_Check(dx, IDC_FIND_WHOLE_NAME, m_wholeName);
  DDX_Check(dx, IDC_FIND_MATCH_CASE, m_matchCase);
}

void CFindDialog::OnOK() {
  // Reads the controls into the members before the empty check.
  UpdateData(true);
  // Nothing to look for: the dialog stays.
  if (m_text.empty()) {
    ::MessageBeep(MB_OK);
    ::SetFocus(GetDlgItem(IDC_FIND_TEXT));
    return;
  }
  {
    CSectionLock lock(g_appSettings.m_lock);
    g_appSettings.m_strLastSearchString = m_text;
    // Only a checked box (1) is stored as 1; any other state is stored as 0.
    g_appSettings.m_bSearchMatchFullName = m_wholeName == 1 ? 1 : 0;
    g_appSettings.m_bSearchMatchCase = m_matchCase == 1 ? 1 : 0;
  }
  CDialog::OnOK();
}

}  // namespace restavo
