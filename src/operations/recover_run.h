// The walk of one recovery run over its targets, the same for the window and
// restavo-cli: for each selected file or folder the output folder it goes
// into, that folder made ready, and the file or folder recovered there,
// stopping between targets when asked to. Starting the run (options, the
// worker, the volume) and accounting for it stay with each front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/critical_section.h"
#include "platform/tree_control.h"

namespace restavo {

class CDiskVolume;
class CFolderMap;
struct CRecoverJob;

// One thing the user asked to recover: a folder of the tree (its deleted
// files and, recursively, its subfolders) or one file of a folder, deleted
// or not.
struct RecoverTarget {
  static RecoverTarget Folder(TreeItem item);
  static RecoverTarget File(TreeItem folderItem, uint32_t folderId, uint32_t fileId, const std::string& name);

  bool file = false;
  TreeItem item = 0;      // the folder, or the folder item the file is shown under (0: unknown)
  uint32_t folderId = 0;  // a file's folder
  uint32_t fileId = 0;
  std::string name;       // a file's name
};

// What became of one target.
enum class TargetOutcome {
  kRecovered,     // recovered, or its files skipped one by one as the user chose
  kFailed,        // something in it could not be recovered (the user was told)
  kNoFolder,      // a file whose folder the catalogue no longer has: nothing done
  kPathTooLong,   // its output folder does not fit a path buffer: nothing done
  kFolderFailed,  // its output folder could not be made: nothing done
  kFolderSkipped, // the user skipped a damaged name in its output folder: nothing done
};

// Told of each target the run reached, in order; targets after a stop are
// not reported.
class CRecoverRunObserver {
 public:
  virtual ~CRecoverRunObserver() = default;
  // `folder` is the target's output folder, repaired when it was made ready.
  virtual void TargetEnded(size_t index, TargetOutcome outcome, const std::string& folder) = 0;
};

// The catalogue a run reads: the folder map, the tree that shows it, and the
// lock a scan holds while it appends files (null when nothing scans alongside).
struct RecoverRunCatalogue {
  CTreeControl* tree;
  CFolderMap* folders;
  CCriticalSection* catalogueLock;
};

// Recovers `targets` in order from the open `volume` into `outputBase` (ending
// in a backslash). With `keepStructure` each target goes below the path of the
// folder it lies in (a folder below its parent's, a file below its own
// folder's). The run ends early when the job's stop flag is set or the user
// cancelled the run; `observer` may be null.
void RunRecovery(const RecoverRunCatalogue& catalogue, CDiskVolume* volume, CRecoverJob& job,
                 const std::string& outputBase, bool keepStructure, const std::vector<RecoverTarget>& targets,
                 CRecoverRunObserver* observer);

}  // namespace restavo
