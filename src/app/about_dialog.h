// The about box: the program's name and version.
#pragma once

#include "resource.h"
#include "winlib/dialog.h"

namespace restavo {

class CAboutDialog : public CDialog {
 public:
  CAboutDialog() : CDialog(IDD_ABOUTBOX) {}
};

}  // namespace restavo
