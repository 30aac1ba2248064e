// What a recovery run has put into the output, so that the existence
// question before each file can often be answered without asking the file
// system. A folder the run created holds only what the run wrote into it:
// there, a name the run has not written is known to be free. Anything else
// (a folder that was there before, a name the system might match
// differently from a plain comparison) is left to the system's own answer.
//
// Under Wine a probe for a name that does not exist reads the whole folder;
// in a folder of thousands of recovered files that is most of a file's cost.
//
// A run keeps one record on its own thread through COutputRecordScope; the
// preparation of folders and the per-file step find it with Current().
#pragma once

#include <map>
#include <string>
#include <unordered_set>

namespace restavo {

class COutputRecord {
 public:
  // The record of the run on this thread; null when none is kept.
  static COutputRecord* Current();

  // The run created the folder `path` (it stands empty now).
  void FolderCreated(const std::string& path);
  // A file or folder of the run now stands at `path`.
  void Written(const std::string& path);
  // What stood at `path` (a file, or a folder with everything in it) is gone.
  void Removed(const std::string& path);

  // True when the run created the folder `path` and it still stands.
  bool MadeFolder(const std::string& path) const;

  // True only when nothing stands at `path`, as far as the record can tell
  // for certain; false means "ask the system".
  bool KnownAbsent(const std::string& path) const;

 private:
  struct Folder {
    std::unordered_set<std::string> names;  // as compared (see NameKey)
    bool undecidable = false;               // holds a name that cannot be compared plainly
  };

  std::map<std::string, Folder> m_folders;  // by folder path, separators as "\"; sorted, so a subtree is one range
};

class COutputRecordScope {
 public:
  explicit COutputRecordScope(COutputRecord* record);
  ~COutputRecordScope();
  COutputRecordScope(const COutputRecordScope&) = delete;
  COutputRecordScope& operator=(const COutputRecordScope&) = delete;

 private:
  COutputRecord* m_previous;
};

}  // namespace restavo
