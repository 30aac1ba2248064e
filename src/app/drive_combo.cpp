/*
 * Fills and reads a combo box of local drives followed by disk images. A drive's item data is its
 * letter plus FsType * 256; an image's is kImageEntryBit with its index in m_imageEntries, which
 * differs from its position in the list because the drives come first. The list owns its images'
 * volumes and closes them when it is destroyed or when an added image turns out to be a duplicate.
 * Selection changes tell the owning frame to show the tree pane only for the entry remembered as
 * opened.
 */
#include "app/drive_combo.h"

#include <windows.h>

#include "app/left_frame.h"
#include "app/resource_images.h"
#include "resource.h"
#include "settings/recent_images.h"
#include "volume/win32/drive_list.h"

namespace restavo {

IMPLEMENT_DYNAMIC(CDriveCombo, CComboBoxEx)

BEGIN_MESSAGE_MAP(CDriveCombo, CComboBoxEx)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelectionChange)
END_MESSAGE_MAP()

namespace {

// An image entry's item data: this bit and its index among the images. A
// drive's data (letter + FsType * 256) never reaches it.
constexpr LPARAM kImageEntryBit = 0x40000000;
// The picture of an image in IDB_DRIVES, after the two kinds of drive.
constexpr int kDriveImageFile = 2;

}  // namespace

CDriveCombo::~CDriveCombo() {
  if (m_images != nullptr) ImageList_Destroy(m_images);
  for (const ImageVolume& image : m_imageEntries) CloseImageVolume(image);
}

bool CDriveCombo::FillDriveList(CLeftFrame* owner) {
  m_pOwner = owner;
  m_images = LoadMaskedImageList(IDB_DRIVES, 16, ILC_COLOR16, 4);
  SetImageList(m_images);
  int inserted = 0;
  // `inserted` counts only successful inserts, so a failed drive leaves no gap in the positions.
  for (const DriveListItem& drive : ListLocalDrives(SystemDriveQueries())) {
    if (InsertItem(inserted, drive.text.c_str(), drive.image, drive.image, drive.data) >= 0) ++inserted;
  }
  AddRecentImages();
  if (GetCount() > 0) SetCurSel(0);
  return true;
}

void CDriveCombo::AddRecentImages() {
  // Newest first, as they are stored. An image that no longer opens as it
  // did (gone, changed, its partition no longer there) is left out quietly.
  for (const RecentImage& recent : StoredRecentImages()) {
    // A missing file is skipped before an open is tried.
    if (::GetFileAttributesA(recent.path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    ImageVolume image;
    if (OpenImageVolume(recent.path, recent.partition, nullptr, &image) == ImageProblem::kNone) AddImageEntry(image);
  }
}

int CDriveCombo::AddImageEntry(const ImageVolume& image) {
  for (size_t i = 0; i < m_imageEntries.size(); ++i) {
    const ImageVolume& listed = m_imageEntries[i];
    // Duplicates: same partition and a path equal ignoring case.
    if (listed.partition != image.partition || ::lstrcmpiA(listed.path.c_str(), image.path.c_str()) != 0) continue;
    CloseImageVolume(image);
    // The entry is found by its item data, since an image's list position is not its index in
    // m_imageEntries.
    for (int entry = 0, count = GetCount(); entry < count; ++entry) {
      LPARAM data = 0;
      if (GetItemData(entry, &data) && data == (kImageEntryBit | static_cast<LPARAM>(i))) return entry;
    }
    return -1;
  }
  // The index the image will get once pushed: with two images listed, data is 0x40000002.
  const LPARAM data = kImageEntryBit | static_cast<LPARAM>(m_imageEntries.size());
  const int entry = InsertItem(GetCount(), ImageEntryText(image).c_str(), kDriveImageFile, kDriveImageFile, data);
  // The vector is left unchanged, so each index still matches its entry's data.
  if (entry < 0) {
    CloseImageVolume(image);
    return -1;
  }
  m_imageEntries.push_back(image);
  return entry;
}

void CDriveCombo::SelectEntry(int index) {
  // The handler is called directly so the tree pane follows as it would for a user's choice.
  SetCurSel(index);
  OnSelectionChange();
}

bool CDriveCombo::GetSelectedDrive(char* letter, int32_t* fsType) {
  int selected = GetCurSel();
  if (selected < 0) return false;
  LPARAM data = 0;
  if (!GetItemData(selected, &data)) return false;
  if ((data & kImageEntryBit) != 0) {
    // Clearing the bit leaves the index; one past the listed images gives false.
    const size_t index = static_cast<size_t>(data & ~kImageEntryBit);
    if (index >= m_imageEntries.size()) return false;
    *letter = m_imageEntries[index].letter;
    *fsType = m_imageEntries[index].fsType;
    return true;
  }
  return ResolveSelectedDrive(static_cast<DWORD>(data), SystemDriveQueries(), letter, fsType);
}

int CDriveCombo::RememberOpenedEntry() {
  m_openedIndex = GetCurSel();
  return m_openedIndex;
}

void CDriveCombo::OnSelectionChange() {
  // Before FillDriveList there is no owner to tell.
  if (m_pOwner == nullptr) return;
  int selected = GetCurSel();
  // With m_openedIndex still -1 no entry matches, so the pane stays hidden until a volume was
  // opened.
  m_pOwner->ShowTreePane(selected >= 0 && selected == m_openedIndex);
}

}  // namespace restavo
