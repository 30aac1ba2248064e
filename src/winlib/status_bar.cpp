/*
 * Wraps the common status-bar control, keeping a pane list with ids, styles and widths.
 * UpdateParts turns the list into right-edge positions for SB_SETPARTS. It runs after
 * SetIndicators, after SetPaneInfo and on every resize.
 */
#include "winlib/status_bar.h"

#include <cstring>

#include "winlib/control_font.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_MESSAGE(WM_SIZE, OnSize)
END_MESSAGE_MAP()

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CreateBar(parent, STATUSCLASSNAMEA, style | CCS_BOTTOM | SBARS_SIZEGRIP, 0, id, Dock::bottom)) return false;
  UseExplicitFontQuality(m_hWnd);
  return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  // The first pane stretches and the others start 100 pixels wide.
  for (int i = 0; i < count; ++i) m_panes.push_back({ids[i], i == 0 ? SBPS_STRETCH : SBPS_NORMAL, 100});
  UpdateParts();
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    // A separator id, or an id with no string in the module, leaves its pane without text.
    if (ids[i] != ID_SEPARATOR && ::LoadStringA(::GetModuleHandleA(nullptr), ids[i], text, sizeof(text)) > 0) {
      SetPaneText(i, text, false);
    }
  }
  return true;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  m_panes[static_cast<size_t>(index)] = {id, style, width};
  UpdateParts();
}

void CStatusBar::UpdateParts() {
  if (m_hWnd == nullptr || m_panes.empty()) return;
  RECT client;
  GetClientRect(&client);
  int fixed = 0;
  // The stretching pane's stored width is left out; it is worked out from the room that remains.
  for (const Pane& pane : m_panes) fixed += (pane.style & SBPS_STRETCH) != 0 ? 0 : pane.width;
  // Leave room for the size grip at the right.
  int grip = ::GetSystemMetrics(SM_CXVSCROLL);
  // For a client width of 400 with a stretching pane and two panes of 100, and taking the grip as
  // 17, stretch is 400 - 17 - 200 = 183. The right edges are then 183 and 283, and the last is
  // replaced with -1.
  int stretch = client.right - grip - fixed;
  std::vector<int> rights;
  int right = 0;
  for (const Pane& pane : m_panes) {
    // A bar too narrow for the fixed panes gives the stretching pane 0 rather than a negative
    // width.
    int width = (pane.style & SBPS_STRETCH) != 0 ? (stretch > 0 ? stretch : 0) : pane.width;
    right += width;
    rights.push_back(right);
  }
  rights.back() = -1;  // the last pane runs to the edge
  SendMessage(SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
}

bool CStatusBar::SetPaneText(int index, const char* text, bool update) {
  if (index < 0 || index >= GetCount()) return false;
  UINT style = m_panes[static_cast<size_t>(index)].style;
  // The pane index and the borderless flag share the one wParam.
  WPARAM type = static_cast<WPARAM>(index) | ((style & SBPS_NOBORDERS) != 0 ? SBT_NOBORDERS : 0);
  bool done = SendMessage(SB_SETTEXTA, type, reinterpret_cast<LPARAM>(text)) != 0;
  if (update) {
    RECT rect;
    // Only the pane's own rectangle is redrawn, and at once rather than at the next paint.
    if (GetItemRect(index, &rect)) ::InvalidateRect(m_hWnd, &rect, TRUE);
    UpdateWindow();
  }
  return done;
}

std::string CStatusBar::GetPaneText(int index) const {
  // The control keeps the text in UTF-16 and counts characters, while
  // SB_GETTEXTA, which takes no buffer size, writes up to two bytes per
  // character in a double-byte code page.
  auto length = LOWORD(SendMessage(SB_GETTEXTLENGTHA, index));
  // Two bytes per character plus the terminator, so the reply cannot overrun the buffer.
  std::string text(static_cast<size_t>(length) * 2 + 1, '\0');
  SendMessage(SB_GETTEXTA, index, reinterpret_cast<LPARAM>(&text[0]));
  // The string is trimmed to what the control actually wrote.
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool CStatusBar::GetItemRect(int index, RECT* rect) const {
  return SendMessage(SB_GETRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
}

int CStatusBar::CalcHeight(int) {
  RECT rect;
  GetWindowRect(&rect);
  // The height is taken from the control's current window, whatever width is asked about.
  return rect.bottom - rect.top;
}

LRESULT CStatusBar::OnSize(WPARAM, LPARAM) {
  // The control resizes itself first, so UpdateParts measures the new client width.
  LRESULT result = Default();
  UpdateParts();
  return result;
}

}  // namespace restavo
