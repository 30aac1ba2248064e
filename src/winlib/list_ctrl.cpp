#include "winlib/list_ctrl.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

}  // namespace restavo
