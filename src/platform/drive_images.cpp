// Drive letters that stand for image files or devices (both platforms).
#include <map>
#include <mutex>

#include "platform/raw_device.h"

namespace restavo {
namespace platform {

namespace {

std::mutex g_registryLock;

std::map<char, std::string>& Registry() {
  static std::map<char, std::string> registry;
  return registry;
}

char Upper(char letter) { return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter; }

}  // namespace

void RegisterDriveImage(char letter, const std::string& path) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  if (path.empty())
    Registry().erase(Upper(letter));
  else
    Registry()[Upper(letter)] = path;
}

std::string RegisteredDriveImage(char letter) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto found = Registry().find(Upper(letter));
  return found == Registry().end() ? std::string() : found->second;
}

}  // namespace platform
}  // namespace restavo
