// Refusing an output folder that lies on the volume being read: writing
// there can overwrite the very clusters of the deleted files being recovered.
#pragma once

#include <string>

namespace restavo {
namespace cli {

// True when files written below `outputFolder` could land on `source`.
// Natively: the source is a block device and the folder's file system is
// mounted from it (or from one of its partitions), or the source is an image
// file and the folder's file system is mounted from it through a loop device.
// On Windows: the folder is on the source's drive letter.
bool OutputLiesOnSource(const std::string& source, const std::string& outputFolder);

}  // namespace cli
}  // namespace restavo
