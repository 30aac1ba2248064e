/*
 * Scan builds a CExfatScanner for this volume with all its arguments and returns what that
 * scanner's Run returns; the scanner lives only for this call.
 */
#include "exfat/exfat_scanner.h"
#include "exfat/exfat_volume.h"

namespace restavo {

uint32_t CExfatVolume::Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap,
                            CTreeControl* tree, const CurrentItem* currentItem, CCriticalSection* catalogueLock,
                            CMessageTarget* progress) {
  CExfatScanner scanner(this, stop, mainFrame, folderMap, tree, currentItem, catalogueLock, progress);
  return scanner.Run();
}

}  // namespace restavo
