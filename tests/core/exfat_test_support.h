// Helpers of the exFAT engine tests: the committed fixtures (packed like the
// NTFS ones, whose helpers unpack them) and a scan into an in-memory tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "core/ntfs_test_support.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/text_codec.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace exfattest {

// tests/fixtures/exfat/<name>.rvimg as full image bytes.
inline std::vector<uint8_t> LoadImage(const std::string& name) { return ntfstest::LoadImage("../exfat/" + name); }

inline std::vector<ntfstest::ManifestEntry> LoadManifest(const std::string& name) {
  return ntfstest::LoadManifest("../exfat/" + name);
}

// tests/fixtures/exfat/<name>.deleted: the manifest paths deleted later.
inline std::vector<std::string> LoadDeleted(const std::string& name) {
  std::vector<std::string> paths;
  std::ifstream in(test::FixturePath("exfat/" + name + ".deleted"));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) paths.push_back(line);
  return paths;
}

// One catalogued file with its folder path from the root ("a/b.txt").
struct ScannedFile {
  std::string path;
  const CFileEntry* entry;
};

// The catalogue of one scan, with every file's path.
class CScannedCatalogue {
 public:
  void Scan(CDiskVolume* volume) {
    StopFlag stop(false);
    volume->Scan(&stop, nullptr, &m_folders, &m_tree, nullptr, &m_lock, nullptr);
    for (const auto& folder : m_folders.Entries()) {
      const std::string prefix = FolderPath(folder.second);
      // Paths in UTF-8, as the manifests hold them (the catalogue's code page differs on Windows).
      for (const CFileEntry& file : folder.second->m_files) {
        const std::string path = prefix.empty() ? file.m_name : prefix + "/" + file.m_name;
        m_files.push_back({platform::CatalogueToUtf8(path), &file});
      }
    }
  }
  const ScannedFile* Find(const std::string& path) const {
    for (const ScannedFile& file : m_files)
      if (file.path == path) return &file;
    return nullptr;
  }
  const std::vector<ScannedFile>& Files() const { return m_files; }

 private:
  std::string FolderPath(CFolderEntry* folder) {
    std::vector<TreeItem> items = folder->TreeItems();
    std::string path;
    if (items.empty()) return path;
    for (TreeItem item = items.front(); item != 0 && m_tree.GetParent(item) != 0;
         item = m_tree.GetParent(item)) {
      const std::string* text = m_tree.ItemText(item);
      path = path.empty() ? *text : *text + "/" + path;
    }
    return path;
  }

  CFolderMap m_folders;
  CInMemoryTree m_tree;
  CCriticalSection m_lock;
  std::vector<ScannedFile> m_files;
};

}  // namespace exfattest
}  // namespace restavo
