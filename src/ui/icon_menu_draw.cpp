// Measuring and drawing of CIconMenu's owner-drawn items: an icon column,
// the label with its underlined mnemonic, the shortcut right-aligned.
#include <cstddef>

#include "ui/icon_menu.h"
#include "winlib/control_font.h"
#include "winlib/win_app.h"
#include "winlib/wnd.h"

namespace restavo {

namespace {

// The tick drawn for a checked item without an icon: seven pixels wide,
// three thick.
constexpr POINT kCheckMark[] = {{0, 2}, {0, 3}, {0, 4}, {1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 3}, {3, 4},
                                {3, 5}, {4, 2}, {4, 3}, {4, 4}, {5, 1}, {5, 2}, {5, 3}, {6, 0}, {6, 1}, {6, 2}};

// Space right of the shortcut text.
constexpr int kShortcutMargin = 16;

// The font the system draws menus with; null when it cannot be had.
HFONT CreateMenuFont() {
  // The structure's size as the oldest systems know it, so the call works on all.
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA);
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
  // Only a DEFAULT_QUALITY font takes the system's quality; an explicit quality is kept.
  if (metrics.lfMenuFont.lfQuality == DEFAULT_QUALITY) metrics.lfMenuFont.lfQuality = SystemFontQuality();
  // The caller owns the new font and must delete it after deselecting it.
  return ::CreateFontIndirectA(&metrics.lfMenuFont);
}

void DrawCheckMark(HDC dc, int x, int y, COLORREF colour) {
  // Offsets are relative to (x, y), so the tick covers x..x+6 and y..y+6.
  for (const POINT& pixel : kCheckMark) ::SetPixelV(dc, x + pixel.x, y + pixel.y, colour);
}

// The first colour draws the left and top edges and the second the right and bottom, so swapping
// them turns a raised frame into a sunken one.
void Draw3dFrame(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  HPEN light = ::CreatePen(PS_SOLID, 1, topLeft);
  HPEN dark = ::CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ previous = ::SelectObject(dc, light);
  ::MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
  ::LineTo(dc, rect.left, rect.top);
  ::LineTo(dc, rect.right - 1, rect.top);
  ::SelectObject(dc, dark);
  ::LineTo(dc, rect.right - 1, rect.bottom - 1);
  ::LineTo(dc, rect.left - 1, rect.bottom - 1);
  ::SelectObject(dc, previous);
  ::DeleteObject(light);
  ::DeleteObject(dark);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// One line of text measured as DrawText would draw it.
SIZE TextExtent(HDC dc, const std::string& text) {
  // With DT_CALCRECT the call only fills in the bounds and draws nothing.
  RECT bounds = {0, 0, 0, 0};
  ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// DST_PREFIXTEXT turns "&" into an underline under the next character, and DSS_DISABLED draws the
// text embossed.
void DrawTextState(HDC dc, const std::string& text, const RECT& at, bool embossed) {
  ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()), static_cast<WPARAM>(text.size()),
               at.left, at.top, at.right - at.left, at.bottom - at.top,
               DST_PREFIXTEXT | (embossed ? DSS_DISABLED : DSS_NORMAL));
}

}  // namespace

void CIconMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
  const auto* record = reinterpret_cast<const CIconMenuItem*>(item->itemData);
  // A null record is a separator: zero width and half a menu bar's height.
  if (record == nullptr) {
    item->itemWidth = 0;
    item->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  CWnd* main = AfxGetMainWnd();
  HWND window = main != nullptr ? main->m_hWnd : nullptr;
  // GetDC of a null window gives the screen's DC. Either way the menu font is selected, so the
  // text is measured as it will be drawn.
  HDC dc = ::GetDC(window);
  HFONT font = CreateMenuFont();
  HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  SIZE text = {0, 0};
  ::GetTextExtentPoint32A(dc, record->m_text.c_str(), static_cast<int>(record->m_text.size()), &text);
  if (previous != nullptr) ::SelectObject(dc, previous);
  if (font != nullptr) ::DeleteObject(font);
  ::ReleaseDC(window, dc);
  // A 16-pixel icon and 80 pixels of text give an item 121 pixels wide and 20 high.
  item->itemWidth = static_cast<UINT>(m_iconWidth + text.cx + 25);
  item->itemHeight = static_cast<UINT>(m_iconHeight + 4);
}

void CIconMenu::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT rect = item->rcItem;
  const auto* record = reinterpret_cast<const CIconMenuItem*>(item->itemData);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  const bool checked = (item->itemState & ODS_CHECKED) != 0;

  FillSolid(dc, rect, ::GetSysColor(COLOR_MENU));
  if (record == nullptr) {
    // The etched separator line sits at the middle, 2 pixels in from each side.
    rect.top += (rect.bottom - rect.top) / 2;
    rect.left += 2;
    rect.right -= 2;
    ::DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
    return;
  }

  const HICON icon = record->m_icon;
  const COLORREF bar = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  RECT barRect = rect;
  // With a 16-pixel icon the highlight starts 21 pixels from the left edge.
  if (icon != nullptr) barRect.left += m_iconWidth + 5;  // the icon column keeps the menu colour
  FillSolid(dc, barRect, bar);

  const int x = rect.left + 3;
  if (icon != nullptr) {
    // Centres the icon one pixel low: a 20-high item with a 16-high icon gives top + 3.
    const int iconTop = rect.top + (rect.bottom - m_iconHeight - rect.top) / 2 + 1;
    RECT frame = {x - 2, iconTop - 2, x + m_iconWidth + 2, iconTop + m_iconHeight + 2};
    // The frame reaches 2 pixels beyond the icon, but it is clipped to the item.
    if (frame.top < rect.top) frame.top = rect.top;
    if (frame.bottom > rect.bottom) frame.bottom = rect.bottom;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (selected && !disabled) Draw3dFrame(dc, frame, light, shadow);
    // A sunken frame marks a checked item. When the item is also selected, this frame is drawn
    // over the raised one.
    if (checked) Draw3dFrame(dc, frame, shadow, light);
    ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, iconTop, m_iconWidth, m_iconHeight,
                 DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
  }

  const COLORREF textColour = ::GetSysColor(disabled   ? COLOR_GRAYTEXT
                                            : selected ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_MENUTEXT);
  if (icon == nullptr && checked) {
    // The tick is drawn only when there is no icon to frame. It stands 3 pixels into the icon
    // column, roughly centred on the item's height.
    DrawCheckMark(dc, x + 3, rect.top + (rect.bottom - rect.top) / 2 - 4, textColour);
  }

  // The label always starts past the icon column, with or without an icon, so all labels line up.
  const int textLeft = x + m_iconWidth + 6;
  if (record->m_text.empty()) return;

  HFONT font = CreateMenuFont();
  HGDIOBJ previousFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  const COLORREF previousText = ::SetTextColor(dc, textColour);
  const COLORREF previousBack = ::SetBkColor(dc, bar);
  const int previousMode = ::SetBkMode(dc, TRANSPARENT);

  const SIZE whole = TextExtent(dc, record->m_text);
  RECT textRect = {textLeft, rect.top, textLeft + whole.cx, rect.top + whole.cy};
  ::OffsetRect(&textRect, 0, ((rect.bottom - rect.top) - whole.cy) / 2);

  const size_t tab = record->m_text.find('\t');
  const std::string label = record->m_text.substr(0, tab);
  // Text after the first tab is the shortcut; with no tab, substr takes the whole text as the
  // label.
  const std::string shortcut = tab != std::string::npos ? record->m_text.substr(tab + 1) : std::string();
  // A selected disabled item stays legible on the highlight: grey, not embossed.
  const bool embossed = disabled && !selected;
  RECT labelRect = textRect;
  // The label's rectangle is narrowed to the label's own width.
  labelRect.right = textLeft + TextExtent(dc, label).cx;
  DrawTextState(dc, label, labelRect, embossed);
  if (!shortcut.empty()) {
    const int width = TextExtent(dc, shortcut).cx;
    // The shortcut is right-aligned, ending kShortcutMargin pixels before the item's right edge,
    // whatever the label's length.
    RECT shortcutRect = {rect.right - kShortcutMargin - width, textRect.top, rect.right - kShortcutMargin,
                         textRect.bottom};
    DrawTextState(dc, shortcut, shortcutRect, embossed);
  }

  ::SetBkMode(dc, previousMode);
  ::SetBkColor(dc, previousBack);
  ::SetTextColor(dc, previousText);
  // The old font is selected back before the new one is deleted, so the DC never holds a deleted
  // font.
  if (previousFont != nullptr) ::SelectObject(dc, previousFont);
  if (font != nullptr) ::DeleteObject(font);
}

}  // namespace restavo
