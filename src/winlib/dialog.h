// Modal dialogs from a dialog template, with data exchange between the
// controls and the dialog's members (DoDataExchange with the DDX_ functions).
#pragma once

#include <string>

#include "winlib/wnd.h"

namespace restavo {

class CDataExchange {
 public:
  CDataExchange(HWND dialog, bool saveAndValidate) : m_hDialog(dialog), m_bSaveAndValidate(saveAndValidate) {}
  HWND m_hDialog;
  bool m_bSaveAndValidate;  // controls into members (true) or members into controls
};

// An edit box's text, at most `maxChars` characters (0: no limit).
void DDX_Text(CDataExchange* dx, int id, std::string& value, size_t maxChars = 0);
// A check box's state (0, 1 or 2).
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group starting at `firstId`
// (-1 when none is checked).
void DDX_Radio(CDataExchange* dx, int firstId, int& value);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_pParent(parent) {}

  // Runs the dialog; returns the value it ended with (IDOK, IDCANCEL, ...), or
  // -1 when it could not be shown.
  virtual INT_PTR DoModal();
  void EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }
  bool UpdateData(bool saveAndValidate = true);

  // Called with every dialog right after its initialisation: a seam for tests
  // that answer dialogs. Null by default.
  using InitObserver = void (*)(CDialog* dialog);
  static InitObserver SetInitObserver(InitObserver observer);

  UINT GetTemplateId() const { return m_templateId; }

  // The window that owns a box or dialog asked for on this thread now: the
  // innermost modal dialog running here, else the main window when this
  // thread serves it, else none. A box owned by any other window would
  // enable that window again as it closes, under the dialog still open.
  static HWND PromptOwner();

 protected:
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();

  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_templateId;
  CWnd* m_pParent;

 private:
  // The modal dialog this one runs over on the same thread, while it runs.
  CDialog* m_pCovered = nullptr;
};

}  // namespace restavo
