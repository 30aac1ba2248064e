// Drive letters that stand for image files or devices (both platforms).
#include <map>
#include <mutex>
#include <vector>

#include "platform/raw_device.h"
#include "platform/same_file.h"

namespace restavo {
namespace platform {

namespace {

// One lock guards every read and write of the registry.
std::mutex g_registryLock;

struct Registration {
  std::string path;
  DriveWindow window;
};

// Made on first call, so it exists however early the first registration comes.
std::map<char, Registration>& Registry() {
  static std::map<char, Registration> registry;
  return registry;
}

// Folds only ASCII a..z, so 'e' and 'E' name one entry; any other byte stays as it is.
char Upper(char letter) { return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter; }

}  // namespace

void RegisterDriveImage(char letter, const std::string& path, DriveWindow window) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  // An empty path removes the letter; any other replaces what the letter had, window included.
  if (path.empty())
    Registry().erase(Upper(letter));
  else
    Registry()[Upper(letter)] = Registration{path, window};
}

std::string RegisteredDriveImage(char letter) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto found = Registry().find(Upper(letter));
  // Empty for a letter with no registration.
  return found == Registry().end() ? std::string() : found->second.path;
}

DriveWindow RegisteredDriveWindow(char letter) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto found = Registry().find(Upper(letter));
  // A default DriveWindow for a letter with no registration.
  return found == Registry().end() ? DriveWindow() : found->second.window;
}

bool IsRegisteredImageFile(const std::string& path) {
  std::vector<std::string> images;
  {
    std::lock_guard<std::mutex> hold(g_registryLock);
    // The paths are copied under the lock so the comparisons below can run without it.
    for (const auto& entry : Registry()) images.push_back(entry.second.path);
  }
  // Asked outside the lock: the system calls may take their time.
  for (const std::string& image : images)
    if (IsSameFile(path, image)) return true;
  return false;
}

}  // namespace platform
}  // namespace restavo
