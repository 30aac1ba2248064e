// Whether two paths name one file: what keeps every output off the image
// being read, whichever spelling of its path the output arrives by.
#pragma once

#include <string>

namespace restavo {
namespace platform {

// True when `a` and `b` are the same existing file (natively the same device
// and inode; on Windows the same volume serial and file index, or the same
// full path when the file cannot be opened to ask).
bool IsSameFile(const std::string& a, const std::string& b);

// True when `path` is the file behind a drive letter registered with
// RegisterDriveImage: an image some scan or recovery reads.
bool IsRegisteredImageFile(const std::string& path);

}  // namespace platform
}  // namespace restavo
