// Loading the pictures the views and bars share, and the one-item recover
// context menus of the tree and the list.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace restavo {

class CWnd;

// An image list of `width`-pixel images from a bitmap resource, magenta
// (255, 0, 255) transparent; null when the bitmap cannot be loaded.
HIMAGELIST LoadMaskedImageList(UINT bitmapId, int width, UINT colourFlags, int grow = 0);

// Shows pop-up 0 of menu `menuId` at `screen` (right-button tracking) with
// `owner` receiving the chosen command; its first item is the default and is
// disabled (not greyed) when `disableFirst` is set.
void TrackRecoverMenu(UINT menuId, POINT screen, CWnd* owner, bool disableFirst);

}  // namespace restavo
