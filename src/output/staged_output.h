// Where an output file is written until it is complete.
//
// Staged: under a temporary name in its own folder, taking its final name
// only once complete. A file that replaces one already there is written this
// way, so that a copy that fails or is stopped never costs the user the file
// that stood there.
// In place: under its final name at once, removed again when the copy fails
// or is stopped. A new file is written this way: a rename per file is the
// dearest call of a whole-volume run on some systems (several times the
// create under Wine).
#pragma once

#include <string>
#include <vector>

namespace restavo {

class CStagedOutput {
 public:
  enum class Mode { kStaged, kInPlace };

  // `finalPath` is where the file belongs; a temporary goes beside it.
  explicit CStagedOutput(const std::string& finalPath, Mode mode = Mode::kStaged);

  // Where the copy is to be written.
  const std::string& Path() const { return m_path; }

  // Gives the temporary the final name `finalPath`; natively also the
  // separate files of its streams, `streams` ("temp:name" each, as the
  // engine wrote them). In place there is nothing to do. False with the
  // output error set.
  bool Commit(const std::string& finalPath, const std::vector<std::string>& streams);

  // Where the stream file `stream` (as the engine wrote it) stands once the
  // output has the name `finalPath`; empty when it is not one of this
  // output's streams.
  std::string StreamFinalPath(const std::string& finalPath, const std::string& stream) const;

  // Removes what was written and, natively, the files of its `streams`.
  void Discard(const std::vector<std::string>& streams);

 private:
  std::string m_path;
  bool m_inPlace;
};

// The first of "name (2).ext", "name (3).ext", ... in the folder of `path`
// that does not exist (the number goes before the last dot of the name).
// False when none up to 9999 is free.
bool FirstFreeNumberedPath(const std::string& path, std::string* numbered);

}  // namespace restavo
