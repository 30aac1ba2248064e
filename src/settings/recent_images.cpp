/*
 * Builds the next recent-image list when an image is opened, and moves the list to and from the
 * numbered slots of the options key under its lock.
 */
#include "settings/recent_images.h"

#include <windows.h>

#include "settings/application_settings.h"

namespace restavo {

namespace {

bool SameImage(const RecentImage& a, const RecentImage& b) {
  // Paths on Windows: one file, whatever the case of its letters.
  return a.partition == b.partition && ::lstrcmpiA(a.path.c_str(), b.path.c_str()) == 0;
}

}  // namespace

// For example, the list A, B, C with B opened gives B, A, C. Empty paths are skipped, and the size
// check before each push caps the result at kRecentImageCount, counting `opened` itself.
std::vector<RecentImage> WithRecentImage(const std::vector<RecentImage>& list, const RecentImage& opened) {
  std::vector<RecentImage> result{opened};
  for (const RecentImage& image : list) {
    if (result.size() >= static_cast<size_t>(kRecentImageCount)) break;
    if (!image.path.empty() && !SameImage(image, opened)) result.push_back(image);
  }
  return result;
}

std::vector<RecentImage> StoredRecentImages() {
  std::vector<RecentImage> list;
  CSectionLock lock(g_appSettings.m_lock);
  // Reading stops at the first empty path, so any slots after it are not read.
  for (int i = 0; i < kRecentImageCount && !g_appSettings.m_strRecentImage[i].empty(); ++i)
    list.push_back({g_appSettings.m_strRecentImage[i], g_appSettings.m_dwRecentImagePartition[i]});
  return list;
}

void StoreRecentImages(const std::vector<RecentImage>& list) {
  {
    CSectionLock lock(g_appSettings.m_lock);
    // Slots past the end of the list are emptied and their partition set to 0, so the stored list
    // ends where the new one does.
    for (int i = 0; i < kRecentImageCount; ++i) {
      const bool used = static_cast<size_t>(i) < list.size();
      g_appSettings.m_strRecentImage[i] = used ? list[i].path : std::string();
      g_appSettings.m_dwRecentImagePartition[i] = used ? list[i].partition : 0;
    }
  }
  // Every slot is saved, each value on its own, after the lock's scope has ended.
  for (int i = 0; i < kRecentImageCount; ++i) {
    g_appSettings.TransferOne(true, &g_appSettings.m_strRecentImage[i]);
    g_appSettings.TransferOne(true, &g_appSettings.m_dwRecentImagePartition[i]);
  }
}

}  // namespace restavo
