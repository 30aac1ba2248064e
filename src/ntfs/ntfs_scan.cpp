// The MFT walk: every record in turn, each base record into the catalogue.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "ntfs/ntfs_deep_scan.h"
#include "ntfs/ntfs_layout.h"
#include "ntfs/ntfs_volume.h"
#include "platform/result_codes.h"
#include "platform/user_prompt.h"

namespace restavo {

using namespace ntfs;

namespace {

constexpr uint32_t kProgressEvery = 11;

// Selects the first top-level item as soon as there is one, and expands it
// once something hangs below it.
class CTreeSteps {
 public:
  explicit CTreeSteps(CTreeControl* tree) : m_tree(tree) {}
  void AfterRecord() {
    if (m_tree == nullptr) return;
    if (m_state == 0) {
      m_first = m_tree->GetChild(kTreeRoot);
      if (m_first != 0) m_tree->SelectItem(m_first);
      m_state = 1;
    } else if (m_state == 1) {
      if (m_first != 0 && m_tree->GetChild(m_first) != 0) {
        m_tree->Expand(m_first);
        m_state = 2;
      }
    }
  }

 private:
  CTreeControl* m_tree;
  int m_state = 0;
  TreeItem m_first = 0;
};

void SendTo(CMessageTarget* target, UINT message, WPARAM wParam, LPARAM lParam) {
  if (target != nullptr) target->Send(message, wParam, lParam);
}

}  // namespace

uint32_t CNtfsVolume::Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                           CTreeControl* tree, const CurrentItem* currentItem,
                           CCriticalSection* catalogueLock, CMessageTarget* progress) {
  if (m_fsType != kFsNtfs) return kErrWrongFsType;
  if (stop != nullptr && stop->load()) return 0;
  uint64_t mftSize = 0;
  if (!m_mftRecord.GetAttributeSize(kAttrData, nullptr, 0, &mftSize)) return kErrNtfsNoMftSize;
  // Slots past the last cluster the MFT has on disk hold nothing; a damaged
  // size that reaches far beyond them would only walk holes. The first slot
  // past them is still read: when it has no cluster at all, its failure is
  // shown and ends the walk like any other.
  const uint64_t walkEnd = std::min(mftSize, m_mftRecord.MappedBytes(kAttrData));
  bool pastMapped = false;

  SendTo(progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(static_cast<uint32_t>(mftSize)));
  CFileRecord record(this);
  CTreeSteps steps(tree);
  std::unique_ptr<CNtfsDeepScan> deep;
  if (DeepScan() && folderMap != nullptr)
    deep.reset(new CNtfsDeepScan(ntfs::CatalogueSink{folderMap, tree, catalogueLock, mainFrame, currentItem}));
  uint32_t result = 0;
  uint64_t position = 0;
  uint32_t recordPosition = 0;
  uint32_t counter = 0;
  while (position < mftSize) {
    if (stop != nullptr && stop->load()) break;
    if (position >= walkEnd) {
      if (pastMapped) break;
      pastMapped = true;
    }
    if (counter == kProgressEvery - 1) {
      SendTo(progress, PBM_SETPOS, static_cast<WPARAM>(static_cast<uint32_t>(position)), 0);
      counter = 0;
    } else {
      ++counter;
    }
    uint64_t next = 0;
    const uint32_t read = m_mftRecord.ReadRecordAt(position, &record, &next);
    if (Succeeded(read) || read == kErrNtfsEmptySlot) {
      position = next;
      const bool holdsRecord = read != kErrNtfsEmptySlot;
      if (deep) deep->NoteSlot(holdsRecord ? &record : nullptr);
      if (holdsRecord && !record.IsExtensionRecord()) {
        if (deep)
          deep->CatalogueRecord(record, recordPosition);
        else
          record.AddToCatalogue(recordPosition, folderMap, tree, catalogueLock, mainFrame, currentItem);
        steps.AfterRecord();
      }
      ++recordPosition;
      continue;
    }
    char text[256];
    std::snprintf(text, sizeof(text),
                  "MFT read error: %x \nMFT: 0x%016" PRIx64 "  MFT size: 0x%016" PRIx64
                  " \nStart: 0x%016" PRIx64 "  AllocSize: %x %x",
                  read, MftCluster(), mftSize, position, m_mftRecord.AllocatedSize(), record.AllocatedSize());
    UserPrompt().ShowMessage(text, nullptr, MB_ICONERROR | MB_OK);
    result = read;
    break;
  }
  // What the deep scan held back belongs to the catalogue however the walk ended.
  if (deep) deep->Finish();
  SendTo(progress, PBM_SETPOS, 0, 0);
  return result;
}

}  // namespace restavo
