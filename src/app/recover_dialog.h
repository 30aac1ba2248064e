// The recover options: the output folder, whether the folder structure above
// the recovered items is rebuilt, and whether NTFS alternate data streams
// come along. It warns when the output folder lies on the disk being
// recovered and offers to create a missing folder; confirmed options are
// stored at once.
#pragma once

#include <string>

#include "resource.h"
#include "winlib/dialog.h"

namespace restavo {

class CRecoverDialog : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CRecoverDialog(char sourceDrive, CWnd* parent = nullptr)
      : CDialog(IDD_RECOVER, parent), m_sourceDrive(sourceDrive) {}

  std::string m_outputFolder;
  int m_recoverStreams = 0;
  int m_saveStructure = 0;
  char m_sourceDrive;

  // The folder as the run uses it: trimmed, with a final backslash unless
  // empty or already ending in a separator.
  static std::string NormalizedFolder(const std::string& folder);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnBrowse();
};

}  // namespace restavo
