/*
 * Builds an owner-drawn menu from a menu resource and gives its items images from a toolbar
 * resource. LoadMenuItems copies the resource into new menus, giving each drop-down item a
 * heap-allocated CIconMenuItem as its item data. Every pop-up becomes a CIconMenu in the permanent
 * menu map, owned through the root's m_subMenus. LoadItemIcons must come next to copy one image
 * per toolbar command into the matching records. Destroy undoes the hooks, records and map entries
 * before the menus go.
 */
#include "ui/icon_menu.h"

#include "winlib/tool_bar.h"
#include "winlib/win_app.h"
#include "winlib/wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CIconMenuItem, CObject)
IMPLEMENT_DYNAMIC(CMenuHook, CSubclassWnd)

namespace {

constexpr int kMaxItemText = 256;
constexpr COLORREF kMenuImageTransparent = RGB(255, 0, 255);

// The character after the first "&" that is not "&&", as bytes (one, or two
// for a double-byte character); empty when the text has no mnemonic.
std::string MnemonicOf(const std::string& text) {
  // A lead byte skips its trail byte too, so a trail byte equal to '&' is never taken for one.
  // "Save &As" yields "A", while "A&&B" yields nothing because the doubled ampersand is stepped
  // over whole.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (::IsDBCSLeadByte(byte)) {
      ++i;
      continue;
    }
    if (text[i] != '&' || i + 1 >= text.size()) continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // A lead byte at the very end has no trail byte to pair with, so only that one byte is
    // returned.
    const bool wide = ::IsDBCSLeadByte(static_cast<unsigned char>(text[i + 1])) && i + 2 < text.size();
    return text.substr(i + 1, wide ? 2 : 1);
  }
  return {};
}

std::string Lowered(std::string text) {
  if (!text.empty()) ::CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

int FindMnemonicItem(const std::vector<std::string>& texts, UINT character) {
  std::string key;
  // A character above 0xFF is split into a lead byte and then a trail byte, matching MnemonicOf's
  // two-byte result: 0x82A0 becomes 0x82 followed by 0xA0.
  if (character > 0xFF) key += static_cast<char>(character >> 8 & 0xFF);
  key += static_cast<char>(character & 0xFF);
  key = Lowered(key);
  for (size_t i = 0; i < texts.size(); ++i) {
    // Lowering both sides lets 'a' match "&A", and the first matching item wins.
    if (!key.empty() && Lowered(MnemonicOf(texts[i])) == key) return static_cast<int>(i);
  }
  return -1;
}

CIconMenuItem::~CIconMenuItem() {
  if (m_icon != nullptr) ::DestroyIcon(m_icon);
}

LRESULT CMenuHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A wParam of 0 marks a menu as the sender, and only ODT_MENU measurements are answered here.
  if (message == WM_MEASUREITEM && wParam == 0 && m_pMenu != nullptr) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item != nullptr && item->CtlType == ODT_MENU) {
      m_pMenu->MeasureItem(item);
      return TRUE;
    }
  }
  if (message == WM_MENUCHAR) {
    // lParam is the menu being shown. Only handles mapped to a CIconMenu are answered; any other
    // menu keeps the default handling.
    auto* menu = dynamic_cast<CIconMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lParam)));
    if (menu != nullptr) return menu->OnMenuChar(LOWORD(wParam), HIWORD(wParam));
  }
  return CSubclassWnd::WindowProc(message, wParam, lParam);
}

CIconMenu::~CIconMenu() {
  // When no menu handle exists Destroy is skipped, so the hook is removed separately.
  if (GetSafeHmenu() != nullptr) Destroy();
  if (m_hook.IsHooked()) m_hook.HookWindow(nullptr);
}

bool CIconMenu::Load(UINT menuId, UINT toolBarId) { return LoadMenuItems(menuId) && LoadItemIcons(toolBarId); }

bool CIconMenu::LoadMenuItems(UINT menuId) {
  if (GetSafeHmenu() != nullptr) Destroy();
  for (CIconMenu* sub : m_subMenus) delete sub;
  m_subMenus.clear();

  HMENU resource = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
  if (resource == nullptr) return false;
  if (!CreateMenu()) {
    ::DestroyMenu(resource);
    return false;
  }
  // The permanent map lets WM_MENUCHAR and the drawing messages find this object from the menu
  // handle.
  AttachPermanent(GetSafeHmenu(), this);
  Copy(resource, this, true, this);

  m_hook.m_pMenu = this;
  // Without a main window the menu still loads, but it stays unhooked until TrackPopupMenu hooks
  // an owner.
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) m_hook.HookWindow(main->m_hWnd);
  ::DestroyMenu(resource);
  return true;
}

void CIconMenu::Copy(HMENU source, CIconMenu* destination, bool topLevel, CIconMenu* root) {
  // Recurses depth-first: each pop-up is filled before it is appended. Pop-up objects at every
  // depth go into the root's list, not their parent's.
  for (int i = 0, count = ::GetMenuItemCount(source); i < count; ++i) {
    char text[kMaxItemText] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_TYPE | MIIM_SUBMENU | MIIM_ID;
    info.dwTypeData = text;
    info.cch = sizeof(text) - 1;
    if (!::GetMenuItemInfoA(source, static_cast<UINT>(i), TRUE, &info)) continue;
    if ((info.fType & MFT_SEPARATOR) != 0) text[0] = '\0';

    CIconMenuItem* record = nullptr;
    // Top-level items and id-0 items get no record. Their item data stays null, which MeasureItem
    // and DrawItem treat as a separator.
    if (!topLevel && info.wID != 0) record = new CIconMenuItem(info.wID, info.fType, text);
    const auto* data = reinterpret_cast<const char*>(record);

    if (info.hSubMenu != nullptr) {
      auto* sub = new CIconMenu;
      sub->CreatePopupMenu();
      AttachPermanent(sub->GetSafeHmenu(), sub);
      root->m_subMenus.push_back(sub);
      Copy(info.hSubMenu, sub, false, root);
      const auto popup = reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu());
      if (topLevel) {
        // Menu-bar entries stay MF_STRING, so the system draws them and handles their mnemonics
        // itself.
        destination->AppendMenu(MF_POPUP | MF_STRING, popup, text);
      } else {
        // The record pointer goes where text would go, and it comes back as the item data for
        // MeasureItem, DrawItem and ItemRecord.
        destination->AppendMenu(MF_POPUP | MF_OWNERDRAW, popup, data);
      }
    } else if (info.wID != 0) {
      if (topLevel) {
        destination->AppendMenu(MF_STRING, info.wID, text);
      } else {
        destination->AppendMenu(MF_OWNERDRAW, info.wID, data);
      }
    } else {
      // Any item with neither an id nor a sub-menu becomes a plain separator.
      destination->AppendMenu(MF_SEPARATOR);
    }
  }
}

bool CIconMenu::LoadItemIcons(UINT toolBarId) {
  // The resource itself says which button has which command; a toolbar
  // window would only read it back.
  std::vector<UINT> commands;
  SIZE imageSize = {};
  // This fails only when the toolbar resource can't be read. A missing bitmap still returns true,
  // just without images.
  if (!CToolBar::ReadToolBarResource(toolBarId, &commands, &imageSize)) return false;

  auto bitmap = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(toolBarId),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 50);
  if (bitmap != nullptr) m_images.Add(bitmap, kMenuImageTransparent);

  // Images are counted only over real buttons, and a command of 0 uses no image. So the fifth
  // non-zero command takes image 4.
  int image = 0;
  for (UINT command : commands) {
    if (command == 0) continue;
    HICON icon = ::ImageList_GetIcon(m_images, image++, ILD_NORMAL);
    if (icon == nullptr) continue;
    // SetItemIcon stores copies, so the temporary icon is destroyed right after the call.
    SetItemIcon(command, icon);
    ::DestroyIcon(icon);
  }
  // Each pop-up object measures its items with its own fields, so the size is handed down to every
  // one.
  if (m_images.GetImageCount() > 0) m_images.GetIconSize(m_iconWidth, m_iconHeight);
  for (CIconMenu* sub : m_subMenus) {
    sub->m_iconWidth = m_iconWidth;
    sub->m_iconHeight = m_iconHeight;
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  return true;
}

CIconMenuItem* CIconMenu::ItemRecord(int position) const {
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_DATA | MIIM_FTYPE;
  if (!GetMenuItemInfo(static_cast<UINT>(position), true, info)) return nullptr;
  if ((info.fType & MFT_OWNERDRAW) == 0) return nullptr;
  return reinterpret_cast<CIconMenuItem*>(info.dwItemData);
}

void CIconMenu::SetLevelIcon(UINT command, HICON icon) {
  // Every matching item on this level gets its own copy, and any earlier icon it held is destroyed
  // first.
  for (int i = 0, count = GetMenuItemCount(); i < count; ++i) {
    CIconMenuItem* record = ItemRecord(i);
    if (record == nullptr || record->m_command != command) continue;
    if (record->m_icon != nullptr) ::DestroyIcon(record->m_icon);
    record->m_icon = ::CopyIcon(icon);
  }
}

void CIconMenu::SetItemIcon(UINT command, HICON icon) {
  SetLevelIcon(command, icon);
  // For the root, m_subMenus lists pop-ups at every depth, so this one pass covers the whole tree.
  for (CIconMenu* sub : m_subMenus) sub->SetLevelIcon(command, icon);
}

CIconMenu* CIconMenu::GetSubIconMenu(int position) const {
  return dynamic_cast<CIconMenu*>(FromHandlePermanent(::GetSubMenu(GetSafeHmenu(), position)));
}

int CIconMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* excluded) {
  // The measuring and mnemonic messages go to the owner of the tracked menu.
  if (m_hook.GetHookedWindow() != owner) {
    m_hook.m_pMenu = this;
    m_hook.HookWindow(owner);
  }
  return CMenu::TrackPopupMenu(flags, x, y, owner, excluded);
}

LRESULT CIconMenu::OnMenuChar(UINT character, UINT flags) {
  if ((flags & MF_POPUP) == 0) return MAKELRESULT(0, MNC_IGNORE);
  std::vector<std::string> texts;
  for (int i = 0, count = GetMenuItemCount(); i < count; ++i) {
    const CIconMenuItem* record = ItemRecord(i);
    // Items without a record still take a slot, as empty text, so each index in texts stays a menu
    // position.
    texts.push_back(record != nullptr ? record->m_text : std::string());
  }
  const int position = FindMnemonicItem(texts, character);
  if (position < 0) return MAKELRESULT(0, MNC_IGNORE);
  // MNC_EXECUTE picks the item at that position and closes the menu as if it had been clicked.
  return MAKELRESULT(position, MNC_EXECUTE);
}

void CIconMenu::ReleaseLevel() {
  HMENU menu = GetSafeHmenu();
  if (menu == nullptr) return;
  if (::IsMenu(menu)) {
    for (int i = 0, count = GetMenuItemCount(); i < count; ++i) {
      delete ItemRecord(i);
      MENUITEMINFOA info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_DATA;
      // The item data is cleared after the delete, so a later ItemRecord finds no freed record.
      info.dwItemData = 0;
      SetMenuItemInfo(static_cast<UINT>(i), true, info);
    }
  }
  DetachPermanent(menu);
}

void CIconMenu::Destroy() {
  if (m_hook.IsHooked()) m_hook.HookWindow(nullptr);
  ReleaseLevel();
  // The pop-ups are part of this menu: destroying it destroys them, so their
  // objects only let go of their handles.
  for (CIconMenu* sub : m_subMenus) {
    if (sub->m_hook.IsHooked()) sub->m_hook.HookWindow(nullptr);
    sub->ReleaseLevel();
    // Detach clears the handle before delete, so the destructor finds no menu and does not call
    // Destroy again.
    sub->Detach();
    delete sub;
  }
  m_subMenus.clear();
  // The records' destructors have already destroyed their own icon copies, so only the image list
  // is left to free.
  m_images.Destroy();
  CMenu::Destroy();
}

}  // namespace restavo
