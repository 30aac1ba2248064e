/*
 * Checks and proposes a new name for a file whose name was damaged. On opening, the dialog fills
 * its edit box with the damaged name, each "?" turned to "_", and puts the focus there. OK reads
 * the edit box again and keeps the dialog open with a message while CheckNewName objects. Skip-all
 * ends the dialog with IDC_SKIP_ALL.
 */
#include "app/bad_name_dialog.h"

#include <cstring>

#include "platform/resource_strings.h"
#include "winlib/win_app.h"

namespace restavo {

BEGIN_MESSAGE_MAP(CBadNameDialog, CDialog)
  ON_COMMAND(IDC_SKIP_ALL, OnSkipAll)
END_MESSAGE_MAP()

namespace {
constexpr size_t kMaxNameChars = 260;
}  // namespace

unsigned CBadNameDialog::CheckNewName(const std::string& name) {
  if (name.empty()) return IDS_NAME_EMPTY;
  for (unsigned char c : name) {
    // Bytes of double-byte characters (0x80 and above) are accepted: a name
    // in the system's code page is a good name.
    if (c < 0x20 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr) return IDS_NAME_INVALID;
  }
  return 0;
}

bool CBadNameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_newName = m_damagedName;
  for (char& c : m_newName) {
    if (c == '?') c = '_';
  }
  UpdateData(false);
  // The proposed name is focused and partly selected, so typing starts there.
  HWND edit = GetDlgItem(IDC_NEW_NAME);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, 1);
  return false;  // the focus is set
}

void CBadNameDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_DAMAGED_NAME, m_damagedName, kMaxNameChars);
  DDX_Text(dx, IDC_NEW_NAME, m_newName, kMaxNameChars);
}

void CBadNameDialog::OnOK() {
  // Room for kMaxNameChars characters and the terminator; a longer entry is cut to that.
  char buffer[kMaxNameChars + 1] = "";
  ::GetDlgItemTextA(m_hWnd, IDC_NEW_NAME, buffer, sizeof(buffer));
  unsigned problem = CheckNewName(buffer);
  // A nonzero string id is the problem's message; the dialog stays open with the focus back in the
  // edit box.
  if (problem != 0) {
    AfxMessageBox(LoadResString(problem).c_str(), MB_ICONERROR);
    ::SetFocus(GetDlgItem(IDC_NEW_NAME));
    return;
  }
  CDialog::OnOK();
}

}  // namespace restavo
