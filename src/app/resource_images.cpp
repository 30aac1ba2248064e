/*
 * Two resource helpers: one cuts a bitmap strip into an image list whose pixels of colour RGB(255,
 * 0, 255) become the mask, the other shows the first submenu of a menu resource at a screen point.
 */
#include "app/resource_images.h"

#include "winlib/wnd.h"

namespace restavo {

HIMAGELIST LoadMaskedImageList(UINT bitmapId, int width, UINT colourFlags, int grow) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  auto bitmap = static_cast<HBITMAP>(
      ::LoadImageA(instance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return nullptr;
  BITMAP info = {};
  ::GetObjectA(bitmap, sizeof(info), &info);
  // A 160-pixel strip with width 16 reserves 10 images; a width of 0 reserves none.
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
  HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
  if (menu == nullptr) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup != nullptr) {
    // The first item is disabled when asked and made the default either way; chosen commands go to
    // the owner's window.
    if (disableFirst) ::EnableMenuItem(popup, 0, MF_BYPOSITION | MF_DISABLED);
    ::SetMenuDefaultItem(popup, 0, TRUE);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner->m_hWnd, nullptr);
  }
  ::DestroyMenu(menu);
}

}  // namespace restavo
