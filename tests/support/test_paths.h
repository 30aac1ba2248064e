// Where the tests find their inputs, on both platforms.
#pragma once

#include <string>

namespace restavo {
namespace test {

// A path of the build machine as the running program sees it: unchanged
// natively, "Z:\..." under Wine.
std::string HostPath(const std::string& unixPath);

std::string FixturePath(const std::string& name);    // tests/fixtures/<name>
std::string SharedDataPath(const std::string& name);  // ../shared/data/<name>, as given at build time
bool SharedDataAvailable();                           // false for users without ../shared
// A fresh scratch folder in the build tree for one test (created, emptied).
std::string ScratchDir(const std::string& name);
// A file path inside ScratchDir(dir), which is made fresh on each call.
std::string ScratchFile(const std::string& dir, const std::string& file);

}  // namespace test
}  // namespace restavo
