// Which folders and files a listing shows: everything, only deleted entries
// (--deleted-only), only deleted files whose estimate reaches a minimum
// (--recoverable MIN), or one folder; the filters keep the folder lines on
// the way to what they keep.
#pragma once

#include <cstddef>
#include <vector>

#include "catalogue/file_entry.h"
#include "cli/catalogue_walk.h"

namespace restavo {
namespace cli {

struct ListingFilter {
  bool deletedOnly = false;
  int minRecoverable = -1;       // below 0: no minimum
  size_t onlyFolder = kNoParent;  // an index of the items: that folder only
};

class CListingSelection {
 public:
  CListingSelection(const std::vector<FolderItemPath>& items, const ListingFilter& filter);

  // Whether items[index] has its folder line.
  bool ShowsFolder(size_t index) const;
  // Whether the files of items[index] are listed (those ShowsFile accepts).
  bool ShowsFilesOf(size_t index) const;
  bool ShowsFile(const CFileEntry& file) const;

 private:
  const std::vector<FolderItemPath>& m_items;
  ListingFilter m_filter;
  std::vector<bool> m_keep;
};

}  // namespace cli
}  // namespace restavo
