// The splitter's left pane: a small frame holding the drive list in a strip
// at the top and the folder tree below it. It keeps a second, empty tree view
// to show while the drive list points at a drive other than the one opened.
#pragma once

#include "app/drive_combo.h"
#include "winlib/frame_wnd.h"
#include "winlib/tool_bar.h"

namespace restavo {

class CFilesTreeView;

class CLeftFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CLeftFrame)
  DECLARE_MESSAGE_MAP()

 public:
  CLeftFrame() = default;

  // Shows the primary (scanned) tree view or the spare, empty one.
  void ShowTreePane(bool primary);

  CFilesTreeView* TreeView() const { return m_pTreeView; }
  CDriveCombo* DriveCombo() { return &m_wndDriveCombo; }

  // The primary tree view first (shown or not), then the frame itself.
  bool OnCmdMsg(UINT id, int code, void* extra, bool* handlerFound) override;
  void RecalcLayout() override;

 protected:
  bool PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(CREATESTRUCTA* cs) override;
  bool OnCreateClient(CREATESTRUCTA* cs) override;

 private:
  bool CreateComboBar();

  CFilesTreeView* m_pTreeView = nullptr;
  CFilesTreeView* m_pSpareTreeView = nullptr;
  bool m_spareShown = true;
  CDriveCombo m_wndDriveCombo;
  CToolBar m_wndComboBar;
};

}  // namespace restavo
