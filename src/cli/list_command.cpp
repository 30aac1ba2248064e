// restavo-cli list: the catalogue of a source as tab-separated values.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "cli/cli_arguments.h"
#include "cli/list_format.h"

namespace restavo {
namespace cli {

namespace {

const char kListHelp[] =
    "Usage: restavo-cli list [OPTIONS] SOURCE\n"
    "\n"
    "Scans SOURCE and prints every existing and deleted folder and file the file system\n"
    "still describes, as tab-separated values with the header\n"
    "  kind  id  deleted  size  modified  created  path\n"
    "kind is d (folder) or f (file); id is the catalogue identifier that extract takes;\n"
    "times are UTC; path joins the folder tree's texts with \"/\" (the FAT root is \".\").\n"
    "A control character in a name is written as \\xHH and a backslash as \\\\, so that\n"
    "every entry stays on one line; recover takes paths in this form.\n"
    "\n"
    "Options:\n"
    "  --deleted-only     only deleted entries and the folders on the way to them\n";

}  // namespace

int RunList(const Arguments& args) {
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, {"--deleted-only"}, {}, &parsed, &error)) return UsageError(error);
  if (parsed.Has("--help")) {
    std::fputs(kListHelp, stdout);
    std::fputs(kCommonOptionsHelp, stdout);
    return 0;
  }
  FsType forced = kFsNone;
  if (!ApplyCommonOptions(parsed, &forced, &error)) return UsageError(error);
  if (parsed.operands.size() != 1) return UsageError("list takes one SOURCE (try list --help)");

  // The catalogue of a big volume is 100,000s of small records, and the
  // process ends once they are printed: freeing them one by one would take
  // longer than writing the listing. The session is left to the system,
  // reachable from here so that leak checkers do not report it.
  static CCatalogueSession* leftToExit = nullptr;
  leftToExit = new CCatalogueSession;
  CCatalogueSession& session = *leftToExit;
  if (!session.Open(parsed.operands[0], forced, &error)) return UsageError(error);
  const uint32_t result = session.Scan();
  WriteListing(CollectFolderItems(session.Tree(), session.Folders()), parsed.Has("--deleted-only"), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "restavo-cli: cannot write the listing: %s\n", std::strerror(errno));
    return 1;
  }
  if (result != 0 && result != 0x05670000u) {
    std::fprintf(stderr, "restavo-cli: the scan ended early (error 0x%08X); the listing is what it found\n",
                 static_cast<unsigned>(result));
    return 1;
  }
  return 0;
}

}  // namespace cli
}  // namespace restavo
