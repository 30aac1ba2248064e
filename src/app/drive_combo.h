// The drive list above the folder tree: the local volumes a scan can open,
// each with its picture, its " label (X:) : file system" text and its letter
// and file-system type as item data.
#pragma once

#include <cstdint>

#include "winlib/combo_box_ex.h"

namespace restavo {

class CLeftFrame;

class CDriveCombo : public CComboBoxEx {
  DECLARE_DYNAMIC(CDriveCombo)
  DECLARE_MESSAGE_MAP()

 public:
  CDriveCombo() = default;
  ~CDriveCombo() override;

  bool FillDriveList(CLeftFrame* owner);
  // The selected drive's letter and file system; false (after string 61218
  // when the file system is not supported) when there is none to open.
  bool GetSelectedDrive(char* letter, int32_t* fsType);
  int RememberOpenedEntry();

 private:
  void OnSelectionChange();

  CLeftFrame* m_pOwner = nullptr;
  int m_openedIndex = -1;
  HIMAGELIST m_images = nullptr;
};

}  // namespace restavo
