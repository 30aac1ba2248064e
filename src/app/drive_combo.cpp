#include "app/drive_combo.h"

#include "app/left_frame.h"
#include "app/resource_images.h"
#include "resource.h"
#include "volume/win32/drive_list.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CDriveCombo, CComboBoxEx)

BEGIN_MESSAGE_MAP(CDriveCombo, CComboBoxEx)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelectionChange)
END_MESSAGE_MAP()

CDriveCombo::~CDriveCombo() {
  if (m_images != nullptr) ImageList_Destroy(m_images);
}

bool CDriveCombo::FillDriveList(CLeftFrame* owner) {
  m_pOwner = owner;
  m_images = LoadMaskedImageList(IDB_DRIVES, 16, ILC_COLOR16, 4);
  SetImageList(m_images);
  int inserted = 0;
  for (const DriveListItem& drive : ListLocalDrives(SystemDriveQueries())) {
    if (InsertItem(inserted, drive.text.c_str(), drive.image, drive.image, drive.data) >= 0) ++inserted;
  }
  if (inserted > 0) SetCurSel(0);
  return true;
}

bool CDriveCombo::GetSelectedDrive(char* letter, int32_t* fsType) {
  int selected = GetCurSel();
  if (selected < 0) return false;
  LPARAM data = 0;
  if (!GetItemData(selected, &data)) return false;
  return ResolveSelectedDrive(static_cast<DWORD>(data), SystemDriveQueries(), letter, fsType);
}

int CDriveCombo::RememberOpenedEntry() {
  m_openedIndex = GetCurSel();
  return m_openedIndex;
}

void CDriveCombo::OnSelectionChange() {
  if (m_pOwner == nullptr) return;
  int selected = GetCurSel();
  m_pOwner->ShowTreePane(selected >= 0 && selected == m_openedIndex);
}

}  // namespace restavo
