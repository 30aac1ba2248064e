/*
 * Gives CComboBoxEx its runtime class information, with CWnd as its base.
 */
#include "winlib/combo_box_ex.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CComboBoxEx, CWnd)

}  // namespace restavo
