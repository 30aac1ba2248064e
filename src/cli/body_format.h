// `list --body`: the catalogue in The Sleuth Kit's body format, one line per
// folder and file, for `mactime -b` to turn into a timeline:
//   MD5|name|inode|mode|UID|GID|size|atime|mtime|ctime|crtime
// MD5 is 0, names are paths from "/" (the root folder's own line is left
// out) with " (deleted)" after deleted ones, times are Unix seconds and 0
// where the volume holds none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalog_item.h"
#include "cli/catalogue_walk.h"
#include "cli/listing_filter.h"

namespace restavo {
namespace cli {

// What the engine can tell of an entry beyond its catalogue record.
struct BodyFacts {
  std::string inode;          // as forensic tools name the entry; empty: the catalogue id
  bool readOnly = false;
  bool hidden = false;
  bool unknownNameType = false;  // a deleted entry found by its record alone: "-" before the mode
  uint32_t uid = 0;
  bool hasSize = false;
  uint64_t size = 0;          // with hasSize: instead of the catalogued size (folders)
  bool hasTimes = false;      // the four times below replace the catalogued two
  FILETIME access{};
  FILETIME modification{};
  FILETIME change{};
  FILETIME creation{};
};

// Fills the facts of a folder (`folder` true) or file record; false when it
// knows nothing more than the catalogue.
using BodyFactsLookup = std::function<bool(const CCatalogItem& item, bool folder, BodyFacts* facts)>;

// A FILETIME as Unix seconds; 0 for 0 and for times before 1970.
int64_t UnixSeconds(const FILETIME& time);

// Writes what `filter` keeps of `items` as body lines. `lookup` may be empty.
void WriteBodyListing(const std::vector<FolderItemPath>& items, const ListingFilter& filter, std::FILE* out,
                      const BodyFactsLookup& lookup);

}  // namespace cli
}  // namespace restavo
