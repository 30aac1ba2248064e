/*
 * Holds the seam that decides who asks for the image file: an atomically swapped pointer that,
 * while null, leaves the system dialog in charge. SetImageFileAsker hands back the previous
 * pointer so a caller can put it back.
 */
#include "app/open_image_file_dialog.h"

#include <commdlg.h>

#include <atomic>

#include "app/app_strings.h"
#include "platform/resource_strings.h"

namespace restavo {

namespace {

class CSystemImageFileAsker : public CImageFileAsker {
 public:
  bool AskImageFile(HWND owner, std::string* path) override { return AskImageFileWithSystemDialog(owner, path); }
};

CSystemImageFileAsker g_systemAsker;
std::atomic<CImageFileAsker*> g_asker{nullptr};

}  // namespace

CImageFileAsker& ImageFileAsker() {
  CImageFileAsker* asker = g_asker.load();
  return asker != nullptr ? *asker : g_systemAsker;
}

CImageFileAsker* SetImageFileAsker(CImageFileAsker* asker) { return g_asker.exchange(asker); }

bool AskImageFileWithSystemDialog(HWND owner, std::string* path) {
  // The string table cannot hold the filter's terminators: '|' stands for them.
  std::string filter = LoadResString(IDS_IMAGE_FILTER);
  for (char& c : filter)
    if (c == '|') c = '\0';
  // The extra NUL plus the string's own terminator end the filter list with the two NULs the
  // dialog expects.
  filter.push_back('\0');
  const std::string title = LoadResString(IDS_OPEN_IMAGE_TITLE);
  char file[MAX_PATH * 4] = "";
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof(file);
  dialog.lpstrTitle = title.c_str();
  // The working folder stays where it was: recovery paths may be relative to it.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR;
  // False both when the user cancels and when the dialog fails.
  if (!::GetOpenFileNameA(&dialog)) return false;
  *path = file;
  return true;
}

}  // namespace restavo
