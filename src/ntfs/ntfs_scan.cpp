#include "ntfs/ntfs_volume.h"

namespace restavo {

uint32_t CNtfsVolume::Scan(const StopFlag*, CMessageTarget*, CFolderMap*, CTreeControl*, const CurrentItem*,
                           CCriticalSection*, CMessageTarget*) {
  return 0;
}

}  // namespace restavo
