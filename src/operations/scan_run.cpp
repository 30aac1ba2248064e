/*
 * Makes and opens the engine for a drive, empties the catalogue, and forwards a scan's targets to
 * the engine's Scan.
 */
#include "operations/scan_run.h"

#include "volume/volume_factory.h"

namespace restavo {

OpenVolumeResult MakeAndOpenVolume(int32_t fsType, char driveLetter, CDiskVolume** volume) {
  *volume = CreateVolume(fsType);
  if (*volume == nullptr) return OpenVolumeResult::noEngine;
  return (*volume)->Open(driveLetter) ? OpenVolumeResult::opened : OpenVolumeResult::openFailed;
}

void ClearCatalogue(CFolderMap& folderMap) { folderMap.Clear(); }

uint32_t RunEngineScan(CDiskVolume& volume, const ScanTargets& targets) {
  // The engine's own return value is passed back unchanged, and the targets are unpacked in the
  // order Scan takes them.
  return volume.Scan(targets.stop, targets.mainFrame, targets.folderMap, targets.tree, targets.currentItem,
                     targets.catalogueLock, targets.progress);
}

}  // namespace restavo
