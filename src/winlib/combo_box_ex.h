// A thin wrapper over an extended combo box (a combo box with an image per item).
#pragma once

#include "winlib/wnd.h"

namespace restavo {

class CComboBoxEx : public CWnd {
  DECLARE_DYNAMIC(CComboBoxEx)

 public:
  bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is added to whatever style is passed, so the box is always a child of `parent` with
    // `id` as its control id.
    return CreateEx(0, WC_COMBOBOXEXA, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // Inserts at `index`; returns the index or -1.
  int InsertItem(int index, const char* text, int image, int selectedImage, LPARAM data) {
    COMBOBOXEXITEMA item = {};
    // Text, both images and the data are set in one insert; the selected image is the one drawn
    // while the item is selected.
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    item.iItem = index;
    // The insert message only reads the text, so dropping const here does not change the caller's
    // string.
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    item.lParam = data;
    return static_cast<int>(SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, index)); }
  bool GetItemData(int index, LPARAM* data) const {
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_LPARAM;
    item.iItem = index;
    // A failed query, such as an index past the end, returns false and leaves `*data` untouched.
    if (!SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;
    *data = item.lParam;
    return true;
  }
  HIMAGELIST SetImageList(HIMAGELIST list) {
    // Returns the image list the box used before, or null when it had none.
    return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
  }
};

}  // namespace restavo
