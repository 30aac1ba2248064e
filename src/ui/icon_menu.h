// CIconMenu: a menu whose drop-down items draw themselves, each command with
// the image of the toolbar button of the same command beside it. Built from a
// menu resource (the items) and a toolbar resource (command per button, and
// the bitmap of the same number with the images). The top level of a menu
// bar stays plain text; everything inside a drop-down is owner-drawn, so the
// class also answers the mnemonic keys the system cannot see in such items.
// A hook on the owner window (CMenuHook) brings it the measuring and
// mnemonic messages; WM_DRAWITEM reaches it through the permanent menu map.
#pragma once

#include <string>
#include <vector>

#include "ui/subclass_wnd.h"
#include "winlib/image_list.h"
#include "winlib/menu.h"

namespace restavo {

class CIconMenu;

// The item data of every owner-drawn item.
class CIconMenuItem : public CObject {
  DECLARE_DYNAMIC(CIconMenuItem)

 public:
  CIconMenuItem(UINT command, UINT type, std::string text) : m_command(command), m_type(type), m_text(std::move(text)) {}
  ~CIconMenuItem() override;
  CIconMenuItem(const CIconMenuItem&) = delete;
  CIconMenuItem& operator=(const CIconMenuItem&) = delete;

  UINT m_command;
  UINT m_type;
  // "&" mnemonics, then optionally a tab and the shortcut text.
  std::string m_text;
  // Owned.
  HICON m_icon = nullptr;
};

// Catches the menu's measuring and mnemonic messages on its owner window.
class CMenuHook : public CSubclassWnd {
  DECLARE_DYNAMIC(CMenuHook)

 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CIconMenu* m_pMenu = nullptr;
};

class CIconMenu : public CMenu {
 public:
  CIconMenu() = default;
  ~CIconMenu() override;
  CIconMenu(const CIconMenu&) = delete;
  CIconMenu& operator=(const CIconMenu&) = delete;

  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;
  // Builds the menu from menu resource `menuId` and hooks the main window.
  virtual bool LoadMenuItems(UINT menuId);
  // Gives the items the images of toolbar resource `toolBarId`.
  virtual bool LoadItemIcons(UINT toolBarId);
  virtual bool Load(UINT menuId, UINT toolBarId);

  // Hooks `owner` (unless this menu's hook already sits on it), then tracks.
  int TrackPopupMenu(UINT flags, int x, int y, HWND owner, const RECT* excluded = nullptr);
  // WM_MENUCHAR: the item whose text holds "&" and the character, or ignore.
  LRESULT OnMenuChar(UINT character, UINT flags);
  // Every item of `command` on this menu and its sub-menus gets a copy of
  // `icon` (each record owns its own); the caller keeps `icon`.
  void SetItemIcon(UINT command, HICON icon);
  // Unhooks, deletes the item records and destroys the menus.
  void Destroy();

  // The pop-up at `position` as the object that draws it (null when none).
  CIconMenu* GetSubIconMenu(int position) const;
  CMenuHook& Hook() { return m_hook; }
  int IconWidth() const { return m_iconWidth; }
  int IconHeight() const { return m_iconHeight; }

 private:
  void Copy(HMENU source, CIconMenu* destination, bool topLevel, CIconMenu* root);
  void SetLevelIcon(UINT command, HICON icon);
  // Deletes this level's item records and leaves the permanent menu map.
  void ReleaseLevel();
  CIconMenuItem* ItemRecord(int position) const;

  CImageList m_images;
  std::vector<CIconMenu*> m_subMenus;
  CMenuHook m_hook;
  int m_iconWidth = 16;
  int m_iconHeight = 16;
};

// The position of the item among `texts` that `character` chooses as its
// "&" mnemonic (letters of either case alike, double-byte characters whole),
// or -1 when none does.
int FindMnemonicItem(const std::vector<std::string>& texts, UINT character);

}  // namespace restavo
