#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntfs/ntfs_volume.h"
#include "ntfs_test_support.h"
#include "platform/raw_device.h"

namespace restavo {
namespace {

using namespace ntfstest;

constexpr char kLetter = 'D';

// Record numbers of the deep fixture (tests/fixtures/ntfs/make-deep-fixture.sh).
constexpr uint32_t kNewdir = 64;   // took the record of the deleted folder reused/
constexpr uint32_t kKept = 69;     // deleted folder, never reused
constexpr uint32_t kK1 = 70;       // kept/k1.bin
constexpr uint32_t kStays = 76;    // a file in use
constexpr uint32_t kHigh = 77;     // a folder in use after every other record

class NtfsDeepScanTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetCatalogueCodePage("UTF-8"); }
  void TearDown() override { platform::RegisterDriveImage(kLetter, ""); }
  bool OpenImage(const std::vector<uint8_t>& image, bool deep) {
    MountImage(kLetter, "ntfs-deep-image", image);
    m_volume.SetDeepScan(deep);
    return m_volume.Open(kLetter);
  }
  std::string ListingOf(const std::vector<uint8_t>& image, bool deep) {
    EXPECT_TRUE(OpenImage(image, deep));
    ScannedCatalogue catalogue;
    catalogue.Scan(m_volume);
    EXPECT_EQ(catalogue.result, 0u);
    return catalogue.Listing();
  }
  CNtfsVolume m_volume;
};

}  // namespace
}  // namespace restavo
