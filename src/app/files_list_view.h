// The file list: the folder selected in the tree, its subfolders first (in
// tree order) and then its files (in the list's sort order), with name, size,
// modification and creation date. Filled fully when another folder is shown
// and row by row while a scan adds to the shown folder.
#pragma once

#include "catalogue/folder_map.h"
#include "ui/cool_list_view.h"

namespace restavo {

class CMainFrame;
class CFilesTreeView;
class CFileListItem;
class CNameMatcher;

class CFilesListView : public CCoolListView {
  DECLARE_DYNCREATE(CFilesListView)
  DECLARE_MESSAGE_MAP()

 public:
  CFilesListView() = default;
  ~CFilesListView() override;

  void Init(CMainFrame* frame, CFilesTreeView* treeView, CFolderMap* folderMap);
  // Shows `item`'s folder: a full fill when it is not the one shown, else the
  // row for `addedChild` (a new subfolder item), or for the folder's newest
  // file when `addedChild` is null.
  void ShowFolder(HTREEITEM item, HTREEITEM addedChild);
  // Shows the tree's image for `child` on its row, when `item` is shown.
  void UpdateChildImage(HTREEITEM item, HTREEITEM child);
  void Clear();

  // The name search: the first row from `from` on whose name answers
  // `matcher` (-1: none); the row a search goes on after (the focused row
  // when it is selected, else the first selected one; -1: none); selecting
  // one row alone, scrolled into view, with the keyboard focus on the list.
  int FindRow(const CNameMatcher& matcher, int from);
  int SelectedRow() const;
  void SelectRow(int index);

  HTREEITEM ShownItem() const { return m_shownItem; }
  CCoolListCtrl& ListCtrl() { return m_listCtrl; }

 protected:
  bool PreCreateWindow(CREATESTRUCTA& cs) override;

 private:
  CMainFrame* MainFrame() const;
  // A folder row for a tree item; null when the item cannot be read.
  CFileListItem* MakeFolderRow(HTREEITEM child);
  void AddFileRows(uint32_t folderId, bool onlyLast);
  int FindFolderRow(HTREEITEM child);
  void SaveColumnLayout();
  // Widths for the size and date columns that fit their widest texts.
  void FitColumnsToTheirTexts();
  void OpenFocusedRow();

  LRESULT OnContextMenu(WPARAM, LPARAM);
  LRESULT OnDestroyView(WPARAM, LPARAM);
  void OnDoubleClick(NMHDR*, LRESULT* result);
  void OnRowKeyDown(NMHDR* header, LRESULT* result);
  void OnRecover();
  void OnUpdateRecover(CCmdUI* state);

  HIMAGELIST m_imageList = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HTREEITEM m_shownItem = nullptr;
  // Where UpdateChildImage last found its row: a scan reports the same
  // subfolder many times in a row, once for every deleted file below it.
  int m_imageRowHint = -1;
  CFilesTreeView* m_pTreeView = nullptr;
  CFolderMap* m_pFolderMap = nullptr;
};

}  // namespace restavo
