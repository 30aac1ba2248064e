// An output file is written under a temporary name in its own folder and
// takes its final name only once it is complete, so that a copy that was
// interrupted or failed never stands under a name that passes for a recovered
// file, and a later run does not keep it as "already there".
#pragma once

#include <string>
#include <vector>

namespace restavo {

class CStagedOutput {
 public:
  // `finalPath` is where the file belongs; the temporary goes beside it.
  explicit CStagedOutput(const std::string& finalPath);

  // Where the copy is to be written.
  const std::string& Path() const { return m_path; }

  // Gives the temporary the final name `finalPath`; natively also the
  // separate files of its streams, `streams` ("temp:name" each, as the
  // engine wrote them). False with the output error set.
  bool Commit(const std::string& finalPath, const std::vector<std::string>& streams);

  // Removes the temporary and, natively, the files of its `streams`.
  void Discard(const std::vector<std::string>& streams);

 private:
  std::string m_path;
};

// The first of "name (2).ext", "name (3).ext", ... in the folder of `path`
// that does not exist (the number goes before the last dot of the name).
// False when none up to 9999 is free.
bool FirstFreeNumberedPath(const std::string& path, std::string* numbered);

}  // namespace restavo
