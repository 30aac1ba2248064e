/*
 * Drives the open-image command from the file prompt to the drive list. The chooser shows the
 * partition dialog owned by `owner` and turns a cancel into 0, which OpenImageVolume reports as
 * kCancelled; that problem maps to no string, so a cancel ends without a message.
 */
#include "app/open_image_command.h"

#include <string>

#include "app/app_strings.h"
#include "app/drive_combo.h"
#include "app/open_image.h"
#include "app/open_image_file_dialog.h"
#include "app/partition_pick_dialog.h"
#include "platform/resource_strings.h"
#include "settings/recent_images.h"
#include "winlib/win_app.h"

namespace restavo {

int RunOpenImageCommand(CWnd* owner, CDriveCombo* driveCombo) {
  if (driveCombo == nullptr) return -1;
  std::string path;
  if (!ImageFileAsker().AskImageFile(owner != nullptr ? owner->m_hWnd : nullptr, &path)) return -1;
  const PartitionChooser choose = [owner](const WholeDiskPartitions& disk) -> uint32_t {
    CPartitionPickDialog dialog(disk, owner);
    return dialog.DoModal() == IDOK ? dialog.m_chosen : 0;
  };
  ImageVolume image;
  const ImageProblem problem = OpenImageVolume(path, 0, choose, &image);
  if (problem != ImageProblem::kNone) {
    const unsigned message = ImageProblemMessage(problem);
    if (message != 0)
      AfxMessageBox(FormatResString(message, path.c_str()).c_str(), MB_ICONERROR,
                    LoadResString(IDS_ERROR_CAPTION).c_str());
    return -1;
  }
  // Only once the entry exists is the image stored among the recent ones, with the partition that
  // was picked so it can be reopened without asking.
  const int entry = driveCombo->AddImageEntry(image);
  if (entry < 0) return -1;
  driveCombo->SelectEntry(entry);
  StoreRecentImages(WithRecentImage(StoredRecentImages(), {image.path, image.partition}));
  return entry;
}

}  // namespace restavo
