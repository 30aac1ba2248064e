/*
 * Edits the recover options held in g_appSettings. OnInitDialog copies the folder and both flags
 * out under the settings lock before the base initialisation runs. OK reads the controls back and
 * checks the folder; only when the user goes on does it write the values under the lock and then
 * transfer each one. Browse starts from whatever folder is typed in.
 */
#include "app/recover_dialog.h"

#include <cctype>

#include "platform/resource_strings.h"
#include "settings/application_settings.h"
#include "ui/folder_picker.h"
#include "winlib/win_app.h"

namespace restavo {

BEGIN_MESSAGE_MAP(CRecoverDialog, CDialog)
  ON_COMMAND(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {
constexpr unsigned IDS_SAME_DISK_WARNING = 61205;
constexpr unsigned IDS_CREATE_FOLDER = 61215;
constexpr unsigned IDS_BROWSE_TITLE = 61313;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string CRecoverDialog::NormalizedFolder(const std::string& folder) {
  // "  D:\out \r\n" becomes "D:\out\"; a string of blanks becomes empty and gets no separator.
  size_t first = 0, last = folder.size();
  while (first < last && IsBlank(folder[first])) ++first;
  while (last > first && IsBlank(folder[last - 1])) --last;
  std::string path = folder.substr(first, last - first);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path;
}

bool CRecoverDialog::OnInitDialog() {
  {
    CSectionLock lock(g_appSettings.m_lock);
    m_outputFolder = g_appSettings.m_strRecoverOutputFolder;
    m_recoverStreams = g_appSettings.m_bRecoverAlternativeStreams != 0 ? 1 : 0;
    m_saveStructure = g_appSettings.m_bSaveDirectoryStructure != 0 ? 1 : 0;
  }
  return CDialog::OnInitDialog();
}

void CRecoverDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_OUTPUT_FOLDER, m_outputFolder);
  DDX_Check(dx, IDC_RECOVER_STREAMS, m_recoverStreams);
  DDX_Check(dx, IDC_SAVE_STRUCTURE, m_saveStructure);
}

void CRecoverDialog::OnBrowse() {
  UpdateData(true);
  // Owned by this dialog: the main window under it stays disabled.
  bool chosen = false;
  m_outputFolder = BrowseForFolder(m_outputFolder, LoadResString(IDS_BROWSE_TITLE).c_str(), m_hWnd, &chosen);
  if (chosen) UpdateData(false);
}

void CRecoverDialog::OnOK() {
  UpdateData(true);
  std::string folder = NormalizedFolder(m_outputFolder);
  // The first character of the trimmed folder is compared with the source letter without regard to
  // case, so "c:\saved\" on drive C warns; a path starting with a separator does not match.
  if (!folder.empty() &&
      std::toupper(static_cast<unsigned char>(folder[0])) == std::toupper(static_cast<unsigned char>(m_sourceDrive))) {
    if (AfxMessageBox(LoadResString(IDS_SAME_DISK_WARNING).c_str(), MB_ICONWARNING | MB_YESNO) != IDYES) return;
  }
  // Answering No to either question keeps the dialog open; the folder is not created here.
  if (::GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (AfxMessageBox(LoadResString(IDS_CREATE_FOLDER).c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  }
  {
    CSectionLock lock(g_appSettings.m_lock);
    // The text as typed is stored, not the trimmed form checked above.
    g_appSettings.m_strRecoverOutputFolder = m_outputFolder;
    g_appSettings.m_bRecoverAlternativeStreams = m_recoverStreams == 1 ? 1 : 0;
    g_appSettings.m_bSaveDirectoryStructure = m_saveStructure == 1 ? 1 : 0;
  }
  g_appSettings.TransferOne(true, &g_appSettings.m_strRecoverOutputFolder);
  g_appSettings.TransferOne(true, &g_appSettings.m_bRecoverAlternativeStreams);
  g_appSettings.TransferOne(true, &g_appSettings.m_bSaveDirectoryStructure);
  CDialog::OnOK();
}

}  // namespace restavo
