#include "winlib/dialog.h"

#include <vector>

#include "winlib/win_app.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOKCommand)
  ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

namespace {

CDialog::InitObserver g_initObserver = nullptr;

// The modal dialogs running on this thread, innermost last (each DoModal
// keeps the one it covers).
thread_local CDialog* t_innermostModal = nullptr;

// Over the owner's middle (the screen's without one), kept on the work area.
void CenterOverOwner(HWND dialog) {
  RECT box, over, area;
  ::GetWindowRect(dialog, &box);
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  if (owner == nullptr || !::IsWindowVisible(owner) || !::GetWindowRect(owner, &over)) over = area;
  int width = box.right - box.left, height = box.bottom - box.top;
  int x = (over.left + over.right - width) / 2, y = (over.top + over.bottom - height) / 2;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDialog::InitObserver CDialog::SetInitObserver(InitObserver observer) {
  InitObserver previous = g_initObserver;
  g_initObserver = observer;
  return previous;
}

HWND CDialog::PromptOwner() {
  for (CDialog* dialog = t_innermostModal; dialog != nullptr; dialog = dialog->m_pCovered) {
    if (dialog->m_hWnd != nullptr && ::IsWindow(dialog->m_hWnd)) return dialog->m_hWnd;
  }
  // The main window only on its own thread: a worker's box must not
  // disable a window another thread serves.
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && main->m_hWnd != nullptr &&
      ::GetWindowThreadProcessId(main->m_hWnd, nullptr) == ::GetCurrentThreadId()) {
    return main->m_hWnd;
  }
  return nullptr;
}

INT_PTR CDialog::DoModal() {
  HWND owner = m_pParent != nullptr ? m_pParent->m_hWnd : PromptOwner();
  m_pCovered = t_innermostModal;
  t_innermostModal = this;
  INT_PTR result;
  {
    CCreationScope scope(this);  // the dialog window gets this object before its first message
    result = ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_templateId), owner,
                               &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  }
  t_innermostModal = m_pCovered;
  m_pCovered = nullptr;
  return result;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  // Everything but the initialisation reaches the object through its window
  // procedure; the dialog manager calls here only for what that left alone.
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<CDialog*>(lParam);
  if (dialog == nullptr || dialog->m_hWnd != window) return TRUE;
  CenterOverOwner(window);
  bool result = dialog->OnInitDialog();
  if (g_initObserver != nullptr) g_initObserver(dialog);
  return result ? TRUE : FALSE;
}

bool CDialog::OnInitDialog() { return UpdateData(false) || true; }

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange exchange(m_hWnd, saveAndValidate);
  DoDataExchange(&exchange);
  return true;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void DDX_Text(CDataExchange* dx, int id, std::string& value, size_t maxChars) {
  HWND control = ::GetDlgItem(dx->m_hDialog, id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    int length = ::GetWindowTextLengthA(control);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(control, text.data(), length + 1);
    value = text.data();
    if (maxChars != 0 && value.size() > maxChars) value.resize(maxChars);
  } else {
    if (maxChars != 0) ::SendMessageA(control, EM_LIMITTEXT, maxChars, 0);
    ::SetWindowTextA(control, value.c_str());
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = ::GetDlgItem(dx->m_hDialog, id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
  HWND first = ::GetDlgItem(dx->m_hDialog, firstId);
  if (first == nullptr) return;
  if (dx->m_bSaveAndValidate) value = -1;
  // The group runs from the first button to the next control with WS_GROUP.
  int index = 0;
  for (HWND button = first; button != nullptr; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
    if (index > 0 && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP) != 0) break;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

}  // namespace restavo
