// The `list` output: tab-separated, one header line, then per folder tree item
// in pre-order a folder line followed by its folder's files in catalogue order:
//   kind  id  deleted  size  modified  created  path  recoverable
// Times are UTC "YYYY-MM-DD HH:MM:SS", empty when 0; folders have no size.
// recoverable is a deleted file's estimate (0..100), empty for the rest.
// Names are printed as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/catalogue_walk.h"
#include "cli/listing_filter.h"
#include "platform/wintypes.h"

namespace restavo {
namespace cli {

extern const char kListHeader[];

// Room for the longest time text: FILETIMEs reach into five-digit years.
constexpr size_t kFileTimeTextMax = 20;

// Formats FILETIMEs without the C library; listings print 100,000s of them.
// It keeps the date text of the last day it formatted, as times in a listing
// often fall on few days.
class CFileTimeFormatter {
 public:
  // Writes the text (no terminator) to `out`, which holds kFileTimeTextMax
  // bytes, and returns its length; 0 for a time of 0.
  size_t Format(const FILETIME& time, char* out);

 private:
  uint64_t m_day = UINT64_MAX;  // days since 1601-01-01 of m_date
  char m_date[12] = {};         // "YYYY-MM-DD " or "YYYYY-MM-DD "
  size_t m_dateLength = 0;
};

// A FILETIME as UTC "YYYY-MM-DD HH:MM:SS"; empty for 0.
std::string FormatFileTime(const FILETIME& time);

// Writes the listing of `items` to `out`. With `deletedOnly`, only deleted
// folders and files and the folder lines on the way to them. With
// `onlyFolder` (an index of `items`), only that folder: its line, its files
// and its subfolders' lines.
void WriteListing(const std::vector<FolderItemPath>& items, bool deletedOnly, std::FILE* out,
                  size_t onlyFolder = kNoParent);
// The listing of what `filter` keeps.
void WriteListing(const std::vector<FolderItemPath>& items, const ListingFilter& filter, std::FILE* out);

// A catalogue path or name as listed: UTF-8, with control characters, bytes
// that are not UTF-8 and backslashes escaped.
std::string ListedPath(const std::string& cataloguePath);

}  // namespace cli
}  // namespace restavo
