/*
 * Scan hands every argument to a CFatScanner built on this volume and returns the result of its
 * Run.
 */
#include "fat/fat_scanner.h"
#include "fat/fat_volume.h"

namespace restavo {

uint32_t CFatVolume::Scan(const StopFlag* stop, CMessageTarget* mainFrame, CFolderMap* folderMap, CTreeControl* tree,
                          const CurrentItem* currentItem, CCriticalSection* catalogueLock, CMessageTarget* progress) {
  CFatScanner scanner(this, stop, mainFrame, folderMap, tree, currentItem, catalogueLock, progress);
  return scanner.Run();
}

}  // namespace restavo
