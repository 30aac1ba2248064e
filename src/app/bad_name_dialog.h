// The damaged-file-name dialog: shows a name whose lost characters read "?",
// proposes one with "_" in their place, and lets the user rename, skip this
// item or skip all.
#pragma once

#include <string>

#include "resource.h"
#include "winlib/dialog.h"

namespace restavo {

class CBadNameDialog : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CBadNameDialog(CWnd* parent = nullptr) : CDialog(IDD_BAD_NAME, parent) {}

  std::string m_damagedName;
  std::string m_newName;

  // The rename check: not empty, no control character, no character that a
  // file name cannot hold. 0 when acceptable, else the message's string id.
  static unsigned CheckNewName(const std::string& name);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnSkipAll() { EndDialog(IDC_SKIP_ALL); }
};

}  // namespace restavo
