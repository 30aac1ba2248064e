// The `list` output: tab-separated, one header line, then per folder tree item
// in pre-order a folder line followed by its folder's files in catalogue order:
//   kind  id  deleted  size  modified  created  path
// Times are UTC "YYYY-MM-DD HH:MM:SS", empty when 0; folders have no size.
// Names are printed as UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/catalogue_walk.h"
#include "platform/wintypes.h"

namespace restavo {
namespace cli {

extern const char kListHeader[];

// A FILETIME as UTC "YYYY-MM-DD HH:MM:SS"; empty for 0.
std::string FormatFileTime(const FILETIME& time);

// Writes the listing of `items` to `out`. With `deletedOnly`, only deleted
// folders and files and the folder lines on the way to them.
void WriteListing(const std::vector<FolderItemPath>& items, bool deletedOnly, std::FILE* out);

}  // namespace cli
}  // namespace restavo
