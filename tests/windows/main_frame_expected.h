// What the main window must show for a drive, worked out without it: the
// drive scanned by the core into an in-memory tree, as restavo-cli lists it,
// and the tree items and list rows that catalogue stands for, with sizes and
// dates in the window's own formats.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {

struct ExpectedFolder {
  std::string text;
  int image;
  uint32_t id;
  size_t parent;  // index into the folders, or SIZE_MAX
  std::string path;  // the listing's path: item texts joined with "/"
  std::vector<ListRow> rows;
};

class CExpectedCatalogue {
 public:
  // Scans `letter` with the core as restavo-cli list does (with --deep when
  // `deep`); false with `error` when it cannot.
  bool Scan(char letter, std::string* error, bool deep = false);
  // Scans the image file `path` as restavo-cli list does, partition
  // `partition` of it when not 0 (--partition N), with --deep when `deep`.
  bool ScanImage(const std::string& path, uint32_t partition, std::string* error, bool deep = false);
  // The folder items in pre-order with the rows the list shows for each;
  // with `deletedOnly` only what restavo-cli list --deleted-only keeps.
  std::vector<ExpectedFolder> Folders(bool deletedOnly);
  cli::CCatalogueSession& Session() { return *m_session; }

 private:
  // The scan of the source the session has opened, as restavo-cli list runs it.
  bool ScanOpened(const std::string& source, std::string* error, bool deep);

  std::unique_ptr<cli::CCatalogueSession> m_session;
};

// Rows put in one order whatever column the list sorts by: subfolders
// first, then files, each group by its texts.
std::vector<ListRow> InOneOrder(std::vector<ListRow> rows);
// The window's tree against the expected folders: same items in the same
// order, same texts, images, data and parents.
void ExpectTreeMatches(const std::vector<TreeRow>& shown, const std::vector<ExpectedFolder>& expected);
// Every folder shown in turn: its list rows against the expected ones, in
// one order (the list sorts its rows, subfolders first).
void ExpectListsMatch(CFrameSession& session, const std::vector<TreeRow>& shown,
                      const std::vector<ExpectedFolder>& expected);

}  // namespace test
}  // namespace restavo
