// A toolbar loaded from a toolbar resource: the resource lists the buttons'
// command ids (0 for a separator) and the image size; the bitmap of the same
// number holds the images, one per button in order.
#pragma once

#include <vector>

#include "winlib/control_bar.h"

namespace restavo {

// Toolbar resources (the resource type the platform class library used).
constexpr WORD kToolBarResourceType = 241;

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  // A flat toolbar docked at the top, with the given extra control styles.
  bool CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_VISIBLE,
                UINT id = AFX_IDW_TOOLBAR);
  // Buttons and, unless `loadBitmap` is false, images of toolbar resource `id`.
  bool LoadToolBar(UINT id, bool loadBitmap = true);
  // The command ids of toolbar resource `id` and its image size; false when
  // it is missing or malformed.
  static bool ReadToolBarResource(UINT id, std::vector<UINT>* commands, SIZE* imageSize);

  int GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
  bool GetItemRect(int index, RECT* rect) const {
    return SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
  }
  bool SetButtonText(int index, const char* text);
  void SetButtonStyle(int index, BYTE style);
  void SetButtonWidth(int index, int width);
  // Turns the button into a separator `width` pixels wide.
  void SetSeparator(int index, int width);
  void HideButton(int index, bool hide);
  void SetSizes(SIZE button, SIZE image);
  void SetButtonWidthRange(int minimum, int maximum) { SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(minimum, maximum)); }

  // A bar that only reserves a strip (for a control laid over it) keeps this height.
  void SetFixedHeight(int height) { m_fixedHeight = height; }

  int CalcHeight(int width) override;
  void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

 private:
  int m_fixedHeight = 0;
};

// One toolbar button's state during a command update.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(HWND toolBar) : m_toolBar(toolBar) {}
  void Enable(bool on) override;
  void SetCheck(int state) override;

 private:
  HWND m_toolBar;
};

}  // namespace restavo
