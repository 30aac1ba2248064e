/*
 * Wraps the common toolbar control, filling it from a custom resource that lists the image size
 * and one command id per button, with 0 marking a separator. ReadToolBarResource parses that
 * resource. LoadToolBar adds the bitmap strip and then the buttons, giving the non-separator
 * buttons images in order. The setters change single buttons by index. OnUpdateCmdUI drives one
 * CToolCmdUI through every command button, and its Enable and SetCheck talk to the control by
 * command id.
 */
#include "winlib/tool_bar.h"

#include <cstring>

#include "winlib/control_font.h"
#include "winlib/frame_wnd.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

bool CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id) {
  // The frame places the bar itself; the control must not align to its parent.
  DWORD full = style | controlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
  if (!CreateBar(parent, TOOLBARCLASSNAMEA, full, 0, id, Dock::top)) return false;
  // The control needs the TBBUTTON size before any buttons are added.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  UseExplicitFontQuality(m_hWnd);
  return true;
}

bool CToolBar::ReadToolBarResource(UINT id, std::vector<UINT>* commands, SIZE* imageSize) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kToolBarResourceType));
  if (found == nullptr) return false;
  DWORD size = ::SizeofResource(instance, found);
  HGLOBAL loaded = ::LoadResource(instance, found);
  // Each resource field is a 16-bit word.
  const auto* words = loaded != nullptr ? static_cast<const WORD*>(::LockResource(loaded)) : nullptr;
  // version 1, image width, image height, count, then the ids.
  if (words == nullptr || size < 8 || words[0] != 1) return false;
  WORD count = words[3];
  // The header's 8 bytes plus 2 bytes per id; three ids need at least 14 bytes.
  if (size < 8u + 2u * count) return false;
  imageSize->cx = words[1];
  imageSize->cy = words[2];
  // The 16-bit ids are widened to UINT.
  commands->assign(words + 4, words + 4 + count);
  return true;
}

bool CToolBar::LoadToolBar(UINT id, bool loadBitmap) {
  std::vector<UINT> commands;
  SIZE image = {};
  if (!ReadToolBarResource(id, &commands, &image)) return false;
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  if (loadBitmap) {
    TBADDBITMAP bitmap = {::GetModuleHandleA(nullptr), id};
    int images = 0;
    // Separators take no image from the strip, so only nonzero ids are counted.
    for (UINT command : commands) images += command != 0 ? 1 : 0;
    // A negative answer from TB_ADDBITMAP means the strip was not added, and the buttons are then
    // not made.
    if (SendMessage(TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&bitmap)) < 0) return false;
  }
  std::vector<TBBUTTON> buttons(commands.size());
  int nextImage = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    TBBUTTON& button = buttons[i];
    std::memset(&button, 0, sizeof(button));
    button.idCommand = static_cast<int>(commands[i]);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = commands[i] == 0 ? BTNS_SEP : BTNS_BUTTON;
    // For the commands 100, 0, 101, the buttons take images 0 and 1, and the separator is skipped.
    button.iBitmap = commands[i] == 0 ? 0 : nextImage++;
    // -1 gives the button no text string.
    button.iString = -1;
  }
  return SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())) != 0;
}

UINT CToolBar::GetItemID(int index) const {
  TBBUTTON button = {};
  // A failed lookup gives 0, the id also used for separators.
  if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return 0;
  return static_cast<UINT>(button.idCommand);
}

bool CToolBar::SetButtonText(int index, const char* text) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
  info.pszText = const_cast<char*>(text);
  return SendMessage(TB_SETBUTTONINFOA, index, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolBar::SetButtonStyle(int index, BYTE style) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_BYINDEX;
  info.fsStyle = style;
  SendMessage(TB_SETBUTTONINFOA, index, reinterpret_cast<LPARAM>(&info));
}

void CToolBar::SetButtonWidth(int index, int width) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
  // The control keeps the width in a WORD, so the width is truncated to 16 bits.
  info.cx = static_cast<WORD>(width);
  SendMessage(TB_SETBUTTONINFOA, index, reinterpret_cast<LPARAM>(&info));
}

void CToolBar::SetSeparator(int index, int width) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_STYLE | TBIF_IMAGE | TBIF_BYINDEX;
  info.fsStyle = BTNS_SEP;
  info.iImage = width;  // a separator's image field is its width
  SendMessage(TB_SETBUTTONINFOA, index, reinterpret_cast<LPARAM>(&info));
  SetButtonWidth(index, width);
}

void CToolBar::HideButton(int index, bool hide) {
  // TB_HIDEBUTTON takes a command id, so the index is turned into one first.
  SendMessage(TB_HIDEBUTTON, GetItemID(index), MAKELPARAM(hide ? TRUE : FALSE, 0));
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

int CToolBar::CalcHeight(int) {
  // A fixed height set elsewhere takes the place of the measurement.
  if (m_fixedHeight > 0) return m_fixedHeight;
  // The tallest button plus the bar's margins.
  int height = HIWORD(SendMessage(TB_GETBUTTONSIZE));
  for (int i = 0, count = GetCount(); i < count; ++i) {
    RECT rect;
    // Each button's bottom edge is compared, so a taller button such as a widened drop-down raises
    // the bar.
    if (GetItemRect(i, &rect)) height = rect.bottom > height ? static_cast<int>(rect.bottom) : height;
  }
  return height + 4;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
  // One object is reused, with its id and index reset for each button.
  CToolCmdUI state(m_hWnd);
  for (int i = 0, count = GetCount(); i < count; ++i) {
    TBBUTTON button = {};
    if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
    // Separators and buttons with id 0 have no command to update.
    if ((button.fsStyle & BTNS_SEP) != 0 || button.idCommand == 0) continue;
    state.m_nID = static_cast<UINT>(button.idCommand);
    state.m_nIndex = static_cast<UINT>(i);
    state.DoUpdate(target, disableIfNoHandler);
  }
}

void CToolCmdUI::Enable(bool on) {
  bool enabled = ::SendMessageA(m_toolBar, TB_ISBUTTONENABLED, m_nID, 0) != 0;
  // The control is only told when the state differs, which spares a redraw on every update pass.
  if (enabled != on) ::SendMessageA(m_toolBar, TB_ENABLEBUTTON, m_nID, MAKELPARAM(on ? TRUE : FALSE, 0));
}

void CToolCmdUI::SetCheck(int state) {
  bool checked = ::SendMessageA(m_toolBar, TB_ISBUTTONCHECKED, m_nID, 0) != 0;
  // Any nonzero state counts as checked.
  if (checked != (state != 0)) ::SendMessageA(m_toolBar, TB_CHECKBUTTON, m_nID, MAKELPARAM(state != 0, 0));
}

}  // namespace restavo
