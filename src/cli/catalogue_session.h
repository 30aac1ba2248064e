// One source opened and catalogued the way the GUI does it: the source stands
// behind a drive letter, the file system is detected from the boot sector (or
// forced), the engine is made by the factory, opened and scanned into a folder
// map and an in-memory tree. The commands walk and search the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/folder_map.h"
#include "cli/source_selection.h"
#include "platform/critical_section.h"
#include "platform/memory/in_memory_tree.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace cli {

class CCatalogueSession {
 public:
  CCatalogueSession();
  ~CCatalogueSession();
  CCatalogueSession(const CCatalogueSession&) = delete;
  CCatalogueSession& operator=(const CCatalogueSession&) = delete;

  // Opens `source` (an image file or block device; on Windows also "D:") as
  // `forced`, or as detected when kFsNone, reading the volume that `selection`
  // names (without one, the selection the common options made). False with
  // `error` set: one line, or for a whole disk without a choice its partition
  // table and how to choose.
  bool Open(const std::string& source, FsType forced, std::string* error);
  bool Open(const std::string& source, FsType forced, const SourceSelection& selection, std::string* error);

  // Runs the engine's Scan, with a progress bar on a terminal. The engine's
  // result code: 0 when the walk finished.
  uint32_t Scan();

  CDiskVolume* Volume() const { return m_volume.get(); }
  FsType FileSystem() const { return m_fsType; }
  char DriveLetter() const { return m_letter; }
  const std::string& Source() const { return m_source; }
  CFolderMap& Folders() { return m_folders; }
  CInMemoryTree& Tree() { return m_tree; }

 private:
  bool ChooseLetter(const std::string& source, std::string* error);
  bool SelectVolume(const SourceSelection& selection, std::string* error);

  std::string m_source;
  std::string m_volumeName;  // the source, or "SOURCE partition N" / "SOURCE at offset N" for messages
  char m_letter;
  bool m_registered;
  FsType m_fsType;
  std::unique_ptr<CDiskVolume> m_volume;
  CFolderMap m_folders;
  CInMemoryTree m_tree;
  CCriticalSection m_catalogueLock;
};

}  // namespace cli
}  // namespace restavo
