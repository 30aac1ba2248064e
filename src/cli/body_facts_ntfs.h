// The body lines' facts of NTFS entries, read again from their records.
#pragma once

#include "cli/body_format.h"

namespace restavo {

class CNtfsVolume;

namespace cli {

// A lookup that reads each entry's record through `volume` (which must stay
// open while it is used).
BodyFactsLookup NtfsBodyFacts(CNtfsVolume* volume);

}  // namespace cli
}  // namespace restavo
