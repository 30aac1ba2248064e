// The name search: Ctrl+F asks for the text (and whether the whole name and
// the case must match), F3 finds the next match after the selection. The walk
// follows the catalogue as the window shows it: folders in tree order, each
// folder's rows as its list shows them (subfolders, then files in the list's
// sort order, less what the deleted-only filter hides). A match selects its
// folder in the tree and its row in the list. At the end of the tree the user
// is told, and the next search starts again at the top.
#include "app/app_strings.h"
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "app/find_dialog.h"
#include "app/left_frame.h"
#include "app/main_frame.h"
#include "catalogue/catalogue_find.h"
#include "catalogue/name_match.h"
#include "platform/resource_strings.h"
#include "platform/user_prompt.h"
#include "settings/application_settings.h"

namespace restavo {

void CMainFrame::OnFind() {
  CFindDialog dialog(this);
  {
    CNestedLoop loop(this);
    if (dialog.DoModal() != IDOK) return;
  }
  // A new search starts after the selection, wherever the last one ended.
  m_findAtEnd = false;
  FindNext();
}

void CMainFrame::OnFindNext() {
  bool noText;
  {
    CSectionLock lock(g_appSettings.m_lock);
    noText = g_appSettings.m_strLastSearchString.empty();
  }
  if (noText) {
    OnFind();
  } else {
    FindNext();
  }
}

void CMainFrame::FindNext() {
  if (m_pTreeView == nullptr || m_pListView == nullptr) return;
  std::string text;
  bool wholeName, matchCase;
  {
    CSectionLock lock(g_appSettings.m_lock);
    text = g_appSettings.m_strLastSearchString;
    wholeName = g_appSettings.m_bSearchMatchFullName != 0;
    matchCase = g_appSettings.m_bSearchMatchCase != 0;
  }
  const CNameMatcher matcher(text, wholeName, matchCase);
  if (matcher.IsEmpty()) return;
  // The catalogue is in the primary tree, which a pick in the drive list may
  // have hidden.
  if (m_pLeftFrame != nullptr) m_pLeftFrame->ShowTreePane(true);

  const TreeItem shown = m_currentItem.load();
  const int selectedRow = m_pListView->SelectedRow();
  const bool fromTop = m_findAtEnd && shown == m_findEndFolder && selectedRow == m_findEndRow;
  m_findAtEnd = false;
  TreeItem after = 0;
  if (!fromTop && shown != 0 && shown != kTreeRoot) {
    // First the rest of the folder shown, in the list's own order.
    const int row = m_pListView->FindRow(matcher, selectedRow + 1);
    if (row >= 0) {
      m_pListView->SelectRow(row);
      return;
    }
    after = shown;
  }

  const CCatalogueView view = {&m_treeControl, &m_folderMap, &m_catalogueLock};
  const TreeItem folder = FindNextFolderWithMatch(view, matcher, after);
  if (folder == 0) {
    // Nothing after the selection: nothing at all, unless something lies
    // before it (the folder shown included: its rows above the selection).
    if (after == 0 || FindNextFolderWithMatch(view, matcher, 0, after) == 0) {
      UserPrompt().ShowMessage(FormatResString(IDS_FIND_NOT_FOUND, text.c_str()).c_str(), nullptr, MB_ICONINFORMATION);
      return;
    }
    UserPrompt().ShowMessage(FormatResString(IDS_FIND_END_REACHED, text.c_str()).c_str(), nullptr,
                             MB_ICONINFORMATION);
    m_findAtEnd = true;
    m_findEndFolder = shown;
    m_findEndRow = selectedRow;
    return;
  }
  // The tree's selection change makes the list show the folder (at once: the
  // notification is sent); a folder already selected is shown already.
  m_pTreeView->GetTreeCtrl().SelectItem(reinterpret_cast<HTREEITEM>(folder));
  if (m_pListView->ShownItem() != reinterpret_cast<HTREEITEM>(folder)) {
    m_currentItem = folder;
    m_pListView->ShowFolder(reinterpret_cast<HTREEITEM>(folder), nullptr);
  }
  const int row = m_pListView->FindRow(matcher, 0);
  if (row >= 0) m_pListView->SelectRow(row);
}

}  // namespace restavo
