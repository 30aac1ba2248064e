// Recognisers for directory content in clusters the allocation table calls
// free: a folder's first cluster (its "." and ".." entries) and a sector of
// entries from some folder's later cluster. Both only look at the bytes they
// are given and never read past them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace restavo {

class CFatVolume;

// True when `bytes` (a cluster, or at least its first two entries) starts with
// the "." entry naming `cluster` and the ".." entry; *parentCluster then holds
// the cluster ".." names (0 for the root).
bool IsFolderStart(const CFatVolume& volume, const uint8_t* bytes, size_t size, uint32_t cluster,
                   uint32_t* parentCluster);

// The verdict on one sector of a free cluster.
enum class LooseSector {
  kNone,          // not directory entries
  kEntries,       // entries that may go on in the next sector
  kEntriesEnded,  // entries up to an end marker: the folder ends here
};

// Whether `sector` holds directory entries: every 32-byte entry up to the
// first end marker passes the entry check, long-name pieces are well formed,
// and at least one file or folder entry has a plausible first cluster and
// size (so that a sector of zeros or of text that happens to pass the entry
// check is not taken).
LooseSector CheckLooseEntrySector(const CFatVolume& volume, const uint8_t* sector, size_t size);

}  // namespace restavo
