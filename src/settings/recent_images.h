// The disk images opened last, as the drive list offers them again at the
// next start: kept in the options key, newest first, without repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace restavo {

struct RecentImage {
  std::string path;
  uint32_t partition = 0;  // from 1 as the partition listing numbers them; 0: the image is the volume
};

// `opened` first, an earlier entry for the same image and partition dropped,
// at most kRecentImageCount entries kept.
std::vector<RecentImage> WithRecentImage(const std::vector<RecentImage>& list, const RecentImage& opened);

// The list the options hold now.
std::vector<RecentImage> StoredRecentImages();
// Puts `list` into the options and saves it at once, so that it outlives a
// program that does not end normally.
void StoreRecentImages(const std::vector<RecentImage>& list);

}  // namespace restavo
