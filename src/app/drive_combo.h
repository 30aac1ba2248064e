// The drive list above the folder tree: the local volumes a scan can open,
// each with its picture, its " label (X:) : file system" text and its letter
// and file-system type as item data; then the disk images opened in this
// session or remembered from earlier ones, each read through a drive letter
// of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "app/open_image.h"
#include "winlib/combo_box_ex.h"

namespace restavo {

class CLeftFrame;

class CDriveCombo : public CComboBoxEx {
  DECLARE_DYNAMIC(CDriveCombo)
  DECLARE_MESSAGE_MAP()

 public:
  CDriveCombo() = default;
  ~CDriveCombo() override;

  // The local drives, then the remembered images whose files still exist.
  bool FillDriveList(CLeftFrame* owner);
  // The selected entry's letter and file system; false (after string 61218
  // when a drive's file system is not supported) when there is none to open.
  bool GetSelectedDrive(char* letter, int32_t* fsType);
  int RememberOpenedEntry();

  // Lists an opened image, which the list owns from now on; an image already
  // listed (same file, same partition) keeps its entry and `image` is closed.
  // The entry's index, or -1 when it could not be added.
  int AddImageEntry(const ImageVolume& image);
  // Selects entry `index` as the user would, the folder tree following.
  void SelectEntry(int index);
  // The listed images, in the order they were added.
  const std::vector<ImageVolume>& Images() const { return m_imageEntries; }

 private:
  void OnSelectionChange();
  void AddRecentImages();

  CLeftFrame* m_pOwner = nullptr;
  int m_openedIndex = -1;
  HIMAGELIST m_images = nullptr;
  std::vector<ImageVolume> m_imageEntries;
};

}  // namespace restavo
