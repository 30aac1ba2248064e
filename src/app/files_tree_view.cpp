/*
 * Sets up the tree control that shows the catalogue's folders and forwards its events. A selection
 * change is sent to the frame as UM_FOLDER_SELECTED with the new item. A right click selects the
 * item under the cursor and opens the recover menu, and the recover command starts a tree recovery
 * for the selected item. While the main frame reports a scan, painting goes through
 * m_paintThrottle and its timer. Init must follow creation to set the frame, folder map and image
 * list.
 */
#include "app/files_tree_view.h"

#include "app/main_frame.h"
#include "app/resource_images.h"
#include "platform/message_target.h"
#include "resource.h"
#include "winlib/control_font.h"

namespace restavo {

IMPLEMENT_DYNCREATE(CFilesTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CFilesTreeView, CTreeView)
  ON_MESSAGE(WM_CREATE, OnCreate)
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelectionChanged)
  ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
  ON_COMMAND(ID_RECOVER, OnRecover)
  ON_UPDATE_COMMAND_UI(ID_RECOVER, OnUpdateRecover)
END_MESSAGE_MAP()

CFilesTreeView::~CFilesTreeView() {
  if (m_imageList != nullptr) ImageList_Destroy(m_imageList);
}

LRESULT CFilesTreeView::OnCreate(WPARAM, LPARAM) {
  // The control's window is created by Default first; the font change needs it.
  if (Default() == -1) return -1;
  UseExplicitFontQuality(m_hWnd);
  return 0;
}

LRESULT CFilesTreeView::OnPaint(WPARAM wParam, LPARAM) {
  // A paint into a DC handed in is someone's picture of the window: always drawn.
  const CMainFrame* frame = MainFrame();
  // Without a main frame, or with no scan running, PaintNow is told there is no scan. A held-back
  // paint returns 0 without calling Default.
  if (wParam != 0 || m_paintThrottle.PaintNow(m_hWnd, frame != nullptr && frame->IsScanning())) return Default();
  return 0;
}

LRESULT CFilesTreeView::OnTimer(WPARAM wParam, LPARAM) {
  // Timer ids the throttle does not claim fall through to the control.
  if (m_paintThrottle.OnTimer(m_hWnd, static_cast<UINT_PTR>(wParam))) return 0;
  return Default();
}

bool CFilesTreeView::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CTreeView::PreCreateWindow(cs)) return false;
  // Runs after the base call so that its default styles are overridden: no border or label
  // editing, plus buttons, lines and full-row selection.
  cs.style &= ~static_cast<DWORD>(WS_BORDER | WS_THICKFRAME | TVS_EDITLABELS);
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS |
              TVS_FULLROWSELECT;
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return true;
}

void CFilesTreeView::Init(CMainFrame* frame, CFolderMap* folderMap) {
  m_pFrame = frame;
  m_pFolderMap = folderMap;
  ModifyStyle(TVS_EDITLABELS, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP |
                                  TVS_SHOWSELALWAYS);
  m_imageList = LoadMaskedImageList(IDB_ITEM_IMAGES, 16, ILC_COLOR16);
  if (m_imageList != nullptr) GetTreeCtrl().SetImageList(m_imageList, TVSIL_NORMAL);
}

CMainFrame* CFilesTreeView::MainFrame() const { return DYNAMIC_DOWNCAST(CMainFrame, m_pFrame); }

void CFilesTreeView::SelectAndExpand(HTREEITEM item) {
  CTreeCtrl& tree = GetTreeCtrl();
  tree.SelectItem(item);
  tree.Expand(item, TVE_EXPAND);
}

void CFilesTreeView::OnSelectionChanged(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
  // Null until Init, so a view that was never initialised reports nothing.
  if (m_pFrame != nullptr) {
    // SendMessage is synchronous: the frame handles the new folder before this handler returns.
    m_pFrame->SendMessage(UM_FOLDER_SELECTED, reinterpret_cast<WPARAM>(change->itemNew.hItem), 0);
  }
  *result = 0;
}

void CFilesTreeView::OnRightClick(NMHDR*, LRESULT* result) {
  *result = 0;
  POINT screen;
  ::GetCursorPos(&screen);
  // NM_RCLICK carries no point, so the cursor position is hit-tested.
  TVHITTESTINFO hit = {};
  hit.pt = screen;
  ::ScreenToClient(m_hWnd, &hit.pt);
  auto item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Only a hit on the icon, label or state icon moves the selection. Elsewhere the menu acts on
  // the current selection.
  if (item != nullptr && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) != 0) {
    GetTreeCtrl().SelectItem(item);
  }
  CMainFrame* frame = MainFrame();
  TrackRecoverMenu(IDR_TREE_MENU, screen, this, frame != nullptr && !frame->CanStartRecovery());
}

void CFilesTreeView::OnRecover() {
  HTREEITEM item = GetTreeCtrl().GetSelectedItem();
  // With nothing selected there is nothing to recover.
  if (item == nullptr) return;
  if (CMainFrame* frame = MainFrame()) frame->StartTreeRecovery(this, item);
}

void CFilesTreeView::OnUpdateRecover(CCmdUI* state) {
  CMainFrame* frame = MainFrame();
  state->Enable(GetTreeCtrl().GetSelectedItem() != nullptr && (frame == nullptr || frame->CanStartRecovery()));
}

}  // namespace restavo
