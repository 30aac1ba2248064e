// CMenu: a menu handle. The wrapper does not own what it holds: a menu that
// belongs to a window or a menu bar must outlive it, so whoever made a
// pop-up menu calls Destroy when done with it.
#pragma once

#include <windows.h>

namespace restavo {

class CMenu {
 public:
  CMenu() = default;
  explicit CMenu(HMENU menu) : m_hMenu(menu) {}
  virtual ~CMenu() = default;
  CMenu(const CMenu&) = default;
  CMenu& operator=(const CMenu&) = default;

  // Owner-drawn items: a window's default handling of WM_DRAWITEM for a menu
  // item calls DrawItem of the object the item's menu is attached to.
  virtual void DrawItem(DRAWITEMSTRUCT*) {}
  virtual void MeasureItem(MEASUREITEMSTRUCT*) {}

  // The permanent menu map: menu handle to the object that draws its items.
  static CMenu* FromHandlePermanent(HMENU menu);
  static void AttachPermanent(HMENU menu, CMenu* object);
  static void DetachPermanent(HMENU menu);

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  void Attach(HMENU menu) { m_hMenu = menu; }
  HMENU Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
  }

  bool CreatePopupMenu() {
    m_hMenu = ::CreatePopupMenu();
    return m_hMenu != nullptr;
  }
  bool CreateMenu() {
    m_hMenu = ::CreateMenu();
    return m_hMenu != nullptr;
  }
  bool LoadMenu(HINSTANCE instance, UINT menuId) {
    m_hMenu = ::LoadMenuA(instance, MAKEINTRESOURCEA(menuId));
    return m_hMenu != nullptr;
  }
  bool Destroy() {
    if (m_hMenu == nullptr) return false;
    const bool destroyed = ::DestroyMenu(m_hMenu) != FALSE;
    m_hMenu = nullptr;
    return destroyed;
  }

  // The pop-up at `position`; an empty wrapper when there is none.
  CMenu GetSubMenu(int position) const { return CMenu(::GetSubMenu(m_hMenu, position)); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuString(UINT item, char* text, int size, UINT flags) const {
    return ::GetMenuStringA(m_hMenu, item, text, size, flags);
  }

  bool AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::AppendMenuA(m_hMenu, flags, idOrPopup, text) != FALSE;
  }
  bool InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::InsertMenuA(m_hMenu, position, flags, idOrPopup, text) != FALSE;
  }
  bool ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) {
    return ::ModifyMenuA(m_hMenu, position, flags, idOrPopup, text) != FALSE;
  }
  bool RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags) != FALSE; }
  bool DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags) != FALSE; }

  // Both return the previous state, or (UINT)-1 when the item does not exist.
  UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
  bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags) != FALSE;
  }
  bool SetMenuItemInfo(UINT item, bool byPosition, const MENUITEMINFOA& info) {
    return ::SetMenuItemInfoA(m_hMenu, item, byPosition, &info) != FALSE;
  }
  bool GetMenuItemInfo(UINT item, bool byPosition, MENUITEMINFOA& info) const {
    return ::GetMenuItemInfoA(m_hMenu, item, byPosition, &info) != FALSE;
  }

  // With TPM_RETURNCMD the chosen command, 0 when none; otherwise nonzero on success.
  int TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* excluded = nullptr) const {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner, excluded);
  }

 private:
  HMENU m_hMenu = nullptr;
};

}  // namespace restavo
