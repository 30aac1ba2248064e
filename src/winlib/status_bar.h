// A status bar of panes, laid out from the right: each pane but the stretching
// one has a fixed width, the stretching one takes what is left.
#pragma once

#include <vector>

#include "winlib/control_bar.h"

namespace restavo {

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_STRETCH = 0x0800;
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0  // a pane with no text of its own
#endif

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
  DECLARE_MESSAGE_MAP()

 public:
  bool Create(CWnd* parent, DWORD style = WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; a pane whose id has a string shows it.
  bool SetIndicators(const UINT* ids, int count);
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  bool SetPaneText(int index, const char* text, bool update = true);
  std::string GetPaneText(int index) const;
  // The pane's rectangle in the bar's client coordinates.
  bool GetItemRect(int index, RECT* rect) const;

  int CalcHeight(int width) override;

 private:
  struct Pane {
    UINT id;
    UINT style;
    int width;
  };
  void UpdateParts();
  LRESULT OnSize(WPARAM, LPARAM);

  std::vector<Pane> m_panes;
};

}  // namespace restavo
