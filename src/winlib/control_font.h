// Fonts with the system's smoothing spelled out. Under Wine, every time a
// font of DEFAULT_QUALITY is selected into a window's DC the X11 driver asks
// the X resources for Xft.antialias, and on a display without a resource
// database (no xrdb, no ~/.Xdefaults) libX11 goes back to the disk for
// ~/.Xdefaults on each ask: thousands of reads while a scan repaints the
// tree. A font whose quality is the one the smoothing settings already give
// default-quality text draws the same glyphs and is never asked about.
#pragma once

#include "winlib/wnd.h"

namespace restavo {

// What the system's smoothing settings make of DEFAULT_QUALITY: none,
// standard or ClearType; DEFAULT_QUALITY when the settings cannot be read.
BYTE SystemFontQuality();

// A font like `font` drawn with SystemFontQuality(): `font` itself when its
// quality is already explicit or the settings cannot be read, else one made
// once and kept until the program ends (controls share it). Null for null.
HFONT ExplicitQualityFont(HFONT font);

// Gives `control` the font it draws with now, with the quality spelled out.
// Its metrics are the same, so its layout does not move.
void UseExplicitFontQuality(HWND control);

}  // namespace restavo
