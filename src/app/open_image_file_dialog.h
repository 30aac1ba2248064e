// Asking for the disk image to open: the system's open-file dialog, behind a
// seam that tests answer instead.
#pragma once

#include <windows.h>

#include <string>

namespace restavo {

class CImageFileAsker {
 public:
  virtual ~CImageFileAsker() = default;
  // The chosen file's path; false when the user cancelled.
  virtual bool AskImageFile(HWND owner, std::string* path) = 0;
};

// The installed asker, or the system's open-file dialog when none is.
CImageFileAsker& ImageFileAsker();
// Installs `asker` (null: the system dialog again); returns the one before.
CImageFileAsker* SetImageFileAsker(CImageFileAsker* asker);

// The system dialog itself: disk images (*.img;*.dd;*.raw;*.bin;*.001;*.ima;*.vhd)
// or all files, an existing file only.
bool AskImageFileWithSystemDialog(HWND owner, std::string* path);

}  // namespace restavo
