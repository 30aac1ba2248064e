// The find dialog: the search text, "全字匹配" (the whole name) and
// "区分大小写" (match case). It opens with the last search and keeps what
// the user confirms in the options (written to the registry at exit).
#pragma once

#include <string>

#include "resource.h"
#include "winlib/dialog.h"

namespace restavo {

class CFindDialog : public CDialog {
 public:
  explicit CFindDialog(CWnd* parent = nullptr) : CDialog(IDD_FIND, parent) {}

  std::string m_text;
  int m_wholeName = 0;
  int m_matchCase = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

}  // namespace restavo
