// The scan run's steps that do not depend on a window: making and opening the
// volume object for a drive, and the walk of the catalogue by the engine. The
// window program's worker and restavo-cli both go through these.
#pragma once

#include <cstdint>

#include "catalogue/folder_map.h"
#include "platform/critical_section.h"
#include "volume/disk_volume.h"

namespace restavo {

enum class OpenVolumeResult {
  opened,
  noEngine,    // no engine for the file-system type: nothing to report
  openFailed,  // no raw access, not this file system, boot sector unreadable
};

// Makes the engine for `fsType` through the factory and opens it on
// `driveLetter`. The object is handed out even when opening failed (the window
// keeps it until the next open); null only for noEngine.
OpenVolumeResult MakeAndOpenVolume(int32_t fsType, char driveLetter, CDiskVolume** volume);

// Deletes every folder record of the catalogue and empties the map.
void ClearCatalogue(CFolderMap& folderMap);

// Everything a scan walks into and reports to.
struct ScanTargets {
  const StopFlag* stop;
  CMessageTarget* mainFrame;      // may be null
  CFolderMap* folderMap;
  CTreeControl* tree;
  const CurrentItem* currentItem;
  CCriticalSection* catalogueLock;
  CMessageTarget* progress;       // may be null
};

// Runs the engine's Scan into the catalogue; the engine's result (0 when the
// walk finished or was stopped).
uint32_t RunEngineScan(CDiskVolume& volume, const ScanTargets& targets);

}  // namespace restavo
