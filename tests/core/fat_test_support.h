// Helpers of the FAT engine tests: the committed sparse fixtures, a builder of
// small hand-made FAT volumes, and a scan into an in-memory catalogue that
// prints as one line per folder and file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "fat/fat_volume.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/raw_device.h"
#include "support/test_paths.h"

namespace restavo {
namespace fattest {

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

inline uint64_t Le(const std::vector<uint8_t>& d, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | d[at + i];
  return v;
}

// tests/fixtures/fat/<name>.sparse (made by make-fixtures.sh) as a full image.
inline std::vector<uint8_t> LoadSparseFixture(const std::string& name) {
  const std::vector<uint8_t> packed = ReadFile(test::FixturePath("fat/" + name + ".sparse"));
  std::vector<uint8_t> image;
  if (packed.size() < 16 || std::memcmp(packed.data(), "RSPARSE1", 8) != 0) {
    ADD_FAILURE() << "bad fixture " << name;
    return image;
  }
  image.assign(Le(packed, 8, 8), 0);
  for (size_t p = 16; p + 12 <= packed.size();) {
    const uint64_t offset = Le(packed, p, 8);
    const uint32_t length = static_cast<uint32_t>(Le(packed, p + 8, 4));
    p += 12;
    std::memcpy(image.data() + offset, packed.data() + p, length);
    p += length;
  }
  return image;
}

// Registers `image` as drive `letter` (written to a scratch file).
inline std::string MountImage(char letter, const std::vector<uint8_t>& image, const std::string& name) {
  const std::string path = test::ScratchFile("fat_" + name, name + ".img");
  WriteFile(path, image);
  platform::RegisterDriveImage(letter, path);
  return path;
}

// A small FAT volume laid out by hand: 512-byte sectors, one reserved sector,
// two FATs, a FAT12/16 root region of `rootEntries` entries (FAT32: none).
class CImageBuilder {
 public:
  CImageBuilder(int fatType, uint32_t totalSectors, uint32_t sectorsPerCluster, uint32_t fatSectors,
                uint32_t rootEntries = 64)
      : m_fatType(fatType), m_spc(sectorsPerCluster), m_fatSectors(fatSectors) {
    m_image.assign(static_cast<size_t>(totalSectors) * 512, 0);
    uint8_t* b = m_image.data();
    b[0] = 0xEB; b[1] = 0x3C; b[2] = 0x90;
    std::memcpy(b + 3, "MSWIN4.1", 8);
    Put16(11, 512);
    b[13] = static_cast<uint8_t>(sectorsPerCluster);
    Put16(14, 1);
    b[16] = 2;
    Put16(17, fatType == 32 ? 0 : rootEntries);
    if (totalSectors < 65536) Put16(19, totalSectors); else Put32(32, totalSectors);
    b[21] = 0xF8;
    if (fatType == 32) {
      Put32(36, fatSectors);
      Put32(44, 2);
    } else {
      Put16(22, fatSectors);
    }
    b[510] = 0x55; b[511] = 0xAA;
    m_rootSectors = fatType == 32 ? 0 : (rootEntries * 32 + 511) / 512;
    m_firstData = 1 + 2 * fatSectors + m_rootSectors;
    SetFat(0, 0x0FFFFFF8);
    SetFat(1, 0x0FFFFFFF);
    if (fatType == 32) SetFat(2, 0x0FFFFFFF);
  }

  void Put16(size_t at, uint32_t v) { m_image[at] = v & 0xFF; m_image[at + 1] = (v >> 8) & 0xFF; }
  void Put32(size_t at, uint32_t v) { Put16(at, v & 0xFFFF); Put16(at + 2, v >> 16); }

  // Writes the entry in both FAT copies.
  void SetFat(uint32_t cluster, uint32_t value) {
    for (uint32_t copy = 0; copy < 2; ++copy) {
      const size_t base = (1 + copy * m_fatSectors) * 512;
      if (m_fatType == 12) {
        const size_t at = base + cluster + cluster / 2;
        uint32_t word = m_image[at] | (m_image[at + 1] << 8);
        word = (cluster & 1) ? ((word & 0x000F) | ((value & 0xFFF) << 4)) : ((word & 0xF000) | (value & 0xFFF));
        Put16(at, word);
      } else if (m_fatType == 16) {
        Put16(base + cluster * 2, value & 0xFFFF);
      } else {
        Put32(base + cluster * 4, value & 0x0FFFFFFF);
      }
    }
  }
  // Links clusters into a chain ending in end-of-chain.
  void Chain(const std::vector<uint32_t>& clusters) {
    for (size_t i = 0; i < clusters.size(); ++i)
      SetFat(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : 0x0FFFFFFF);
  }

  size_t ClusterOffset(uint32_t cluster) const { return (m_firstData + (cluster - 2) * m_spc) * 512; }
  uint32_t ClusterBytes() const { return m_spc * 512; }
  // Byte offset of entry `index` of the FAT12/16 root region (FAT32: of cluster 2).
  size_t RootEntryOffset(uint32_t index) const {
    return m_fatType == 32 ? ClusterOffset(2) + index * 32 : (1 + 2 * m_fatSectors) * 512 + index * 32;
  }
  void PutEntry(size_t at, const std::vector<uint8_t>& entry) { std::memcpy(&m_image[at], entry.data(), 32); }
  void FillCluster(uint32_t cluster, uint8_t seed) {
    for (uint32_t i = 0; i < ClusterBytes(); ++i) m_image[ClusterOffset(cluster) + i] = static_cast<uint8_t>(seed + i);
  }

  std::vector<uint8_t>& Image() { return m_image; }

 private:
  int m_fatType;
  uint32_t m_spc;
  uint32_t m_fatSectors;
  uint32_t m_rootSectors = 0;
  uint32_t m_firstData = 0;
  std::vector<uint8_t> m_image;
};

// A short entry. `name11` is the space-padded 8.3 name as stored.
inline std::vector<uint8_t> ShortEntry(const char* name11, uint8_t attributes, uint32_t cluster, uint32_t size,
                                       uint16_t date = 0x5A21, uint16_t time = 0x6000, uint8_t tenths = 0) {
  std::vector<uint8_t> e(32, 0);
  std::memcpy(e.data(), name11, 11);
  e[11] = attributes;
  e[13] = tenths;
  e[14] = time & 0xFF; e[15] = time >> 8;
  e[16] = date & 0xFF; e[17] = date >> 8;
  e[20] = (cluster >> 16) & 0xFF; e[21] = (cluster >> 24) & 0xFF;
  e[22] = time & 0xFF; e[23] = time >> 8;
  e[24] = date & 0xFF; e[25] = date >> 8;
  e[26] = cluster & 0xFF; e[27] = (cluster >> 8) & 0xFF;
  e[28] = size & 0xFF; e[29] = (size >> 8) & 0xFF; e[30] = (size >> 16) & 0xFF; e[31] = size >> 24;
  return e;
}

// A long-name entry carrying 13 characters of `name` from `start` (padded
// with 0x0000 then 0xFFFF past the end).
inline std::vector<uint8_t> LongEntry(uint8_t sequence, const std::u16string& name, size_t start, uint8_t checksum) {
  std::vector<uint8_t> e(32, 0);
  e[0] = sequence;
  e[11] = 0x0F;
  e[13] = checksum;
  static const int kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  for (int i = 0; i < 13; ++i) {
    const size_t at = start + i;
    const uint16_t c = at < name.size() ? name[at] : (at == name.size() ? 0x0000 : 0xFFFF);
    e[kOffsets[i]] = c & 0xFF;
    e[kOffsets[i] + 1] = c >> 8;
  }
  return e;
}

// The long-name entries of `name` for a short name, in disk order (last piece first).
inline std::vector<std::vector<uint8_t>> LongEntries(const std::u16string& name, const char* name11, bool deleted = false) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<uint8_t>(name11[i]));
  const size_t pieces = (name.size() + 12) / 13;
  std::vector<std::vector<uint8_t>> out;
  for (size_t p = pieces; p >= 1; --p) {
    uint8_t seq = static_cast<uint8_t>(p | (p == pieces ? 0x40 : 0));
    out.push_back(LongEntry(deleted ? 0xE5 : seq, name, (p - 1) * 13, sum));
  }
  return out;
}

// A catalogue scanned into an in-memory tree.
struct Catalogue {
  CFolderMap folders;
  CInMemoryTree tree;
  CCriticalSection lock;
  uint32_t result = 0;

  // One line per tree item and per file below it, in tree pre-order:
  // "d <id> <deleted> <path>" and "f <id> <deleted> <size> <path>".
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    Walk(tree.GetChild(kTreeRoot), "", &lines);
    return lines;
  }

 private:
  void Walk(TreeItem item, const std::string& prefix, std::vector<std::string>* lines) {
    for (; item != 0; item = tree.GetNextSibling(item)) {
      const std::string path = prefix.empty() ? *tree.ItemText(item) : prefix + "/" + *tree.ItemText(item);
      intptr_t data = 0;
      tree.ItemData(item, &data);
      CFolderEntry* folder = folders.Find(static_cast<uint32_t>(data));
      if (folder == nullptr) {
        lines->push_back("d ? ? " + path);
        continue;
      }
      lines->push_back("d " + std::to_string(folder->m_id) + " " + (folder->m_deleted ? "1" : "0") + " " + path);
      for (const CFileEntry& file : folder->m_files)
        lines->push_back("f " + std::to_string(file.m_id) + " " + (file.m_deleted ? "1" : "0") + " " +
                         std::to_string(file.m_size) + " " + path + "/" + file.m_name);
      Walk(tree.GetChild(item), path, lines);
    }
  }
};

inline std::unique_ptr<Catalogue> ScanVolume(CFatVolume* volume, const StopFlag* stop = nullptr,
                                             CMessageTarget* frame = nullptr, const CurrentItem* current = nullptr) {
  auto catalogue = std::make_unique<Catalogue>();
  StopFlag never{false};
  catalogue->result = volume->Scan(stop != nullptr ? stop : &never, frame, &catalogue->folders, &catalogue->tree,
                                   current, &catalogue->lock, nullptr);
  return catalogue;
}

}  // namespace fattest
}  // namespace restavo

#ifdef _WIN32
#include <direct.h>
#define RESTAVO_FATTEST_CHDIR _chdir
#define RESTAVO_FATTEST_GETCWD _getcwd
#else
#include <unistd.h>
#define RESTAVO_FATTEST_CHDIR chdir
#define RESTAVO_FATTEST_GETCWD getcwd
#endif

namespace restavo {
namespace fattest {

// Runs a test body with the current directory set to a fresh scratch folder
// (where the debug log lands), restoring the old one afterwards.
class CScratchCwd {
 public:
  explicit CScratchCwd(const std::string& name) : m_dir(test::ScratchDir(name)) {
    char old[4096];
    if (RESTAVO_FATTEST_GETCWD(old, sizeof(old)) != nullptr) m_old = old;
    EXPECT_EQ(RESTAVO_FATTEST_CHDIR(m_dir.c_str()), 0);
    // Scratch folders are not emptied everywhere: no log of an earlier run may linger.
    std::remove(File("_log.txt").c_str());
  }
  ~CScratchCwd() {
    if (!m_old.empty()) (void)RESTAVO_FATTEST_CHDIR(m_old.c_str());
  }
  std::string File(const std::string& name) const {
#ifdef _WIN32
    return m_dir + "\\" + name;
#else
    return m_dir + "/" + name;
#endif
  }

 private:
  std::string m_dir;
  std::string m_old;
};

}  // namespace fattest
}  // namespace restavo
