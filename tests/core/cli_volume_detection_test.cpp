/*
 * Checks that CreateVolume builds the engine class for each of the three file-system codes and
 * returns null for any other code. It also checks that DetectFileSystem reads a 512-byte boot
 * sector. NTFS is matched only by the eight-byte name at offset 3, and FAT by a plausible floppy
 * geometry. All-zero, null, zero-sector-size and shifted-signature sectors give kFsNone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "exfat/exfat_volume.h"
#include "fat/fat_volume.h"
#include "ntfs/ntfs_volume.h"
#include "volume/volume_factory.h"

namespace restavo {
namespace {

TEST(VolumeFactoryTest, MakesTheEngineOfEachTypeCodeAndNothingElse) {
  std::unique_ptr<CDiskVolume> fat(CreateVolume(kFsFat));
  std::unique_ptr<CDiskVolume> ntfs(CreateVolume(kFsNtfs));
  std::unique_ptr<CDiskVolume> exfat(CreateVolume(kFsExfat));
  EXPECT_NE(dynamic_cast<CFatVolume*>(fat.get()), nullptr);
  EXPECT_NE(dynamic_cast<CNtfsVolume*>(ntfs.get()), nullptr);
  EXPECT_NE(dynamic_cast<CExfatVolume*>(exfat.get()), nullptr);
  // Each of these codes yields null, which the unique_ptr built from it compares equal to.
  for (int code : {0, 4, -1, 0x102})
    EXPECT_EQ(std::unique_ptr<CDiskVolume>(CreateVolume(code)), nullptr) << code;
}

// Stores the value little-endian, low byte first, which is how boot-sector fields are laid out.
void Put16(uint8_t* sector, int offset, uint16_t value) {
  sector[offset] = static_cast<uint8_t>(value);
  sector[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A 1.44 MB floppy's boot sector.
void FillFloppyBpb(uint8_t* sector) {
  std::memcpy(sector + 3, "MSDOS5.0", 8);
  // These are the standard boot-sector offsets: 11 sector size, 13 sectors per cluster, 14
  // reserved sectors, 16 FAT count, 17 root entries, 19 total sectors (2880 × 512 = 1,474,560
  // bytes), 21 media byte, 22 sectors per FAT, and 510–511 the 0x55 0xAA end mark.
  Put16(sector, 11, 512);
  sector[13] = 1;
  Put16(sector, 14, 1);
  sector[16] = 2;
  Put16(sector, 17, 224);
  Put16(sector, 19, 2880);
  sector[21] = 0xF0;
  Put16(sector, 22, 9);
  sector[510] = 0x55;
  sector[511] = 0xAA;
}

TEST(VolumeFactoryTest, DetectsNtfsBySignatureFirstThenFatByGeometry) {
  uint8_t sector[512] = {};
  EXPECT_EQ(DetectFileSystem(sector), kFsNone);
  EXPECT_EQ(DetectFileSystem(nullptr), kFsNone);

  FillFloppyBpb(sector);
  EXPECT_EQ(DetectFileSystem(sector), kFsFat);
  Put16(sector, 11, 0);  // no sector size: no FAT engine would open it
  EXPECT_EQ(DetectFileSystem(sector), kFsNone);

  uint8_t ntfs[512] = {};
  std::memcpy(ntfs + 3, "NTFS    ", 8);
  EXPECT_EQ(DetectFileSystem(ntfs), kFsNtfs);
  std::memcpy(ntfs + 3, "NTFS5   ", 8);  // the signature is all eight bytes
  EXPECT_EQ(DetectFileSystem(ntfs), kFsNone);
  std::memcpy(ntfs + 4, "NTFS    ", 8);  // at the wrong offset
  // After "NTFS5   " a leftover 'N' still sits at byte 3. Blanking it leaves the signature only at
  // offset 4.
  ntfs[3] = ' ';
  EXPECT_EQ(DetectFileSystem(ntfs), kFsNone);
}

}  // namespace
}  // namespace restavo
