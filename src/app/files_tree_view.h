// The folder tree: the catalogue's folders, filled by the scans and the tree
// population through the tree control's messages. It reports selection
// changes to the main frame, which refills the file list, and offers the
// recover command for the selected folder.
#pragma once

#include <string>

#include "catalogue/folder_map.h"
#include "ui/paint_throttle.h"
#include "winlib/view.h"

namespace restavo {

class CMainFrame;

class CFilesTreeView : public CTreeView {
  DECLARE_DYNCREATE(CFilesTreeView)
  DECLARE_MESSAGE_MAP()

 public:
  CFilesTreeView() = default;
  ~CFilesTreeView() override;

  void Init(CMainFrame* frame, CFolderMap* folderMap);
  void SelectAndExpand(HTREEITEM item);
  CFolderMap* FolderMap() const { return m_pFolderMap; }
  // The frame, checked to be the main frame; null for the spare view.
  CMainFrame* MainFrame() const;

 protected:
  bool PreCreateWindow(CREATESTRUCTA& cs) override;

  LRESULT OnCreate(WPARAM, LPARAM);
  // While a scan runs the tree repaints at most every kScanPaintMs.
  LRESULT OnPaint(WPARAM, LPARAM) override;
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM) { return 0; }  // the control paints its own background
  void OnSelectionChanged(NMHDR*, LRESULT* result);
  void OnRightClick(NMHDR*, LRESULT* result);
  void OnRecover();
  void OnUpdateRecover(CCmdUI* state);

  static constexpr UINT_PTR kPaintTimer = 0x5250;
  static constexpr DWORD kScanPaintMs = 100;
  CPaintThrottle m_paintThrottle{kPaintTimer, kScanPaintMs};
  HIMAGELIST m_imageList = nullptr;
  CMainFrame* m_pFrame = nullptr;
  CFolderMap* m_pFolderMap = nullptr;
};

}  // namespace restavo
