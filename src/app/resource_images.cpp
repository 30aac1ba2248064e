#include "app/resource_images.h"

#include "resource.h"
#include "ui/icon_menu.h"
#include "winlib/wnd.h"

namespace restavo {

HIMAGELIST LoadMaskedImageList(UINT bitmapId, int width, UINT colourFlags, int grow) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  auto bitmap = static_cast<HBITMAP>(
      ::LoadImageA(instance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return nullptr;
  BITMAP info = {};
  ::GetObjectA(bitmap, sizeof(info), &info);
  int count = width > 0 ? info.bmWidth / width : 0;
  HIMAGELIST list = ImageList_Create(width, info.bmHeight, colourFlags | ILC_MASK, count, grow);
  if (list != nullptr && ImageList_AddMasked(list, bitmap, RGB(255, 0, 255)) < 0) {
    ImageList_Destroy(list);
    list = nullptr;
  }
  ::DeleteObject(bitmap);
  return list;
}

void TrackRecoverMenu(UINT menuId, POINT screen, CWnd* owner, bool disableFirst) {
  CIconMenu menu;
  if (!menu.Load(menuId, IDR_MENU_IMAGES)) return;
  CIconMenu* popup = menu.GetSubIconMenu(0);
  if (popup == nullptr) return;
  if (disableFirst) popup->EnableMenuItem(0, MF_BYPOSITION | MF_DISABLED);
  ::SetMenuDefaultItem(popup->GetSafeHmenu(), 0, TRUE);
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner->m_hWnd);
}

}  // namespace restavo
