#include "winlib/menu.h"

#include <unordered_map>

namespace restavo {

namespace {

// Menus live on the user-interface thread only; the map needs no lock.
std::unordered_map<HMENU, CMenu*>& PermanentMenus() {
  static std::unordered_map<HMENU, CMenu*> menus;
  return menus;
}

}  // namespace

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  auto& menus = PermanentMenus();
  auto found = menus.find(menu);
  return found != menus.end() ? found->second : nullptr;
}

void CMenu::AttachPermanent(HMENU menu, CMenu* object) {
  if (menu != nullptr) PermanentMenus()[menu] = object;
}

void CMenu::DetachPermanent(HMENU menu) { PermanentMenus().erase(menu); }

}  // namespace restavo
