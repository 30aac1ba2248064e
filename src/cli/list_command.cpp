// restavo-cli list: the catalogue of a source as tab-separated values.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/body_facts_ntfs.h"
#include "cli/body_format.h"
#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "cli/cli_arguments.h"
#include "cli/cli_language.h"
#include "cli/list_format.h"
#include "cli/listed_text.h"
#include "ntfs/ntfs_volume.h"
#include "platform/text_codec.h"
#include "volume/volume_size_check.h"

namespace restavo {
namespace cli {

namespace {

// Printed by list --help, followed by the options every command shares; it states the columns,
// escaping and exit status that RunList and WriteListing produce.
const char kListHelp[] =
    "Usage: restavo-cli list [OPTIONS] SOURCE [FOLDER]\n"
    "\n"
    "Scans SOURCE and prints every existing and deleted folder and file the file system\n"
    "still describes, as tab-separated values with the header\n"
    "  kind  id  deleted  size  modified  created  path  recoverable\n"
    "kind is d (folder) or f (file); id is the catalogue identifier that extract takes;\n"
    "times are UTC; path joins the folder tree's texts with \"/\" (the FAT root is \".\").\n"
    "recoverable is, for a deleted file, the share (0-100) of its clusters the volume\n"
    "still shows free (see the README); empty for the rest and when it cannot be told.\n"
    "A control character in a name is written as \\xHH and a backslash as \\\\, so that\n"
    "every entry stays on one line, and so is every byte that is not UTF-8 (an 8.3\n"
    "name the code page cannot decode); recover takes paths in this form.\n"
    "With FOLDER (a path as listed; the leading \"./\" may be left out), only that\n"
    "folder: its line, its files and its subfolders' lines.\n"
    "A boot sector that claims more sectors than SOURCE holds is listed as far as it\n"
    "can be read, with a warning, and exit status 1.\n"
    "\n"
    "Options:\n"
    "  --deleted-only     only deleted entries and the folders on the way to them\n"
    "  --recoverable MIN  only deleted files whose recoverable share is at least MIN\n"
    "                     (0-100) and the folders on the way to them\n"
    "  --body             The Sleuth Kit's body format instead (for mactime -b):\n"
    "                     MD5|name|inode|mode|UID|GID|size|atime|mtime|ctime|crtime\n";

// --recoverable MIN: a whole number from 0 to 100.
bool ParseMinimum(const std::string& text, int* minimum) {
  // At most three digits keeps value far from overflow; "007" gives 7, "100" passes, "101" fails
  // the range check and "0100" the length check.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 100) return false;
  *minimum = value;
  return true;
}

// Warns (on stderr) when the boot sector claims more than the source holds.
bool ClaimsMoreThanSourceHolds(CCatalogueSession& session, const std::string& source) {
  // Compares the byte count the boot sector claims with what the source holds; any failure along
  // the way means no warning, so the listing goes on.
  CDiskVolume* volume = session.Volume();
  const uint64_t available = ImageVolumeBytes(session.DriveLetter());
  // A source size of 0 skips the check, as does a session with no volume.
  if (volume == nullptr || available == 0) return false;
  // At least 512 bytes, so ClaimedVolumeBytes gets a whole boot sector even when the volume
  // reports smaller sectors.
  std::vector<uint8_t> sector(volume->BytesPerSector() < 512 ? 512 : volume->BytesPerSector());
  uint32_t error = 0;
  if (volume->ReadSectors(0, sector.data(), &error, 1) != 1) return false;
  const uint64_t claimed = ClaimedVolumeBytes(sector.data());
  // Example: a claim of 2,097,152 bytes on a source of 1,048,576 warns and returns true, which
  // later makes the exit status 1.
  if (claimed <= available) return false;
  std::fprintf(stderr, "restavo-cli: %s\n",
               SayFormatted("warning: the boot sector of %s claims %llu bytes, but it holds %llu: the listing holds "
                            "only what can be read",
                            "警告：%s 的引导扇区声称有 %llu 字节，但它只有 %llu 字节：列表只包含能读到的内容",
                            source.c_str(), static_cast<unsigned long long>(claimed),
                            static_cast<unsigned long long>(available))
                   .c_str());
  return true;
}

// A folder as listed, with or without its leading "./".
const FolderItemPath* FindListedFolder(const std::vector<FolderItemPath>& items, const std::string& given) {
#ifdef _WIN32
  // On Windows the operand is in the catalogue's encoding, so it goes to UTF-8 to match the listed
  // form, is unescaped, and returns to catalogue bytes for the lookup.
  std::string path = platform::Utf8ToCatalogue(UnescapeListed(platform::CatalogueToUtf8(given)));
#else
  std::string path = platform::Utf8ToCatalogue(UnescapeListed(given));
#endif
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are dropped first, except a lone "/", then the path is tried as given.
  if (const FolderItemPath* found = FindFolderItem(items, path)) return found;
  if (path.empty() || path.compare(0, 2, "./") == 0) return nullptr;
  // Otherwise the leading "./" is supplied: "a/b" and "/a/b" both become "./a/b".
  return FindFolderItem(items, path[0] == '/' ? "." + path : "./" + path);
}

}  // namespace

// Parses options, opens and scans the source, picks an optional folder and writes the listing to
// stdout; usage errors go through UsageError, while a write failure, an early scan end or a
// truncated volume give 1.
int RunList(const Arguments& args) {
  ParsedArguments parsed;
  std::string error;
  // --deleted-only and --body are flags; --recoverable takes a value.
  if (!ParseArguments(args, {"--deleted-only", "--body"}, {"--recoverable"}, &parsed, &error))
    return UsageError(error);
  // Help is answered before SOURCE is required, so list --help needs no operands.
  if (parsed.Has("--help")) {
    std::fputs(kListHelp, stdout);
    std::fputs(kCommonOptionsHelp, stdout);
    return 0;
  }
  FsType forced = kFsNone;
  if (!ApplyCommonOptions(parsed, &forced, &error)) return UsageError(error);
  if (parsed.operands.empty() || parsed.operands.size() > 2)
    return UsageError(Say("list takes SOURCE and at most one FOLDER (try list --help)",
                          "list 需要 SOURCE 以及至多一个 FOLDER（请看 list --help）"));
  ListingFilter filter;
  filter.deletedOnly = parsed.Has("--deleted-only");
  const auto minimum = parsed.values.find("--recoverable");
  // Without --recoverable, filter.minRecoverable keeps its default.
  if (minimum != parsed.values.end() && !ParseMinimum(minimum->second, &filter.minRecoverable))
    return UsageError(SayFormatted("--recoverable takes a whole number from 0 to 100, not '%s'",
                                   "--recoverable 需要 0 到 100 之间的整数，而不是“%s”", minimum->second.c_str()));

  // The catalogue of a big volume is 100,000s of small records, and the
  // process ends once they are printed: freeing them one by one would take
  // longer than writing the listing. The session is left to the system,
  // reachable from here so that leak checkers do not report it.
  static CCatalogueSession* leftToExit = nullptr;
  leftToExit = new CCatalogueSession;
  CCatalogueSession& session = *leftToExit;
  if (!session.Open(parsed.operands[0], forced, &error)) return UsageError(error);
  // The warning goes out before the scan; the result only sets the exit status at the end.
  const bool truncated = ClaimsMoreThanSourceHolds(session, parsed.operands[0]);
  // The scan result is kept: whatever it finds is listed even when it stops early.
  const uint32_t result = session.Scan();
  const std::vector<FolderItemPath> items = CollectFolderItems(session.Tree(), session.Folders());
  if (parsed.operands.size() == 2) {
    const FolderItemPath* folder = FindListedFolder(items, parsed.operands[1]);
    if (folder == nullptr)
      return UsageError(SayFormatted("%s: no such folder in the catalogue of %s", "%s：%s 的目录中没有这个文件夹",
                                     parsed.operands[1].c_str(), parsed.operands[0].c_str()));
    // FindListedFolder returns a pointer into items, so the difference is that folder's index.
    filter.onlyFolder = static_cast<size_t>(folder - items.data());
  }
  if (parsed.Has("--body")) {
    // Only NTFS supplies body facts; any other volume gets a default-constructed lookup.
    CNtfsVolume* ntfs = dynamic_cast<CNtfsVolume*>(session.Volume());
    WriteBodyListing(items, filter, stdout, ntfs != nullptr ? NtfsBodyFacts(ntfs) : BodyFactsLookup());
  } else {
    WriteListing(items, filter, stdout);
  }
  // Output is buffered, so write errors may only show at this flush; they outrank the scan and
  // truncation outcomes.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("cannot write the listing: %s", "无法写出列表：%s", std::strerror(errno)).c_str());
    return 1;
  }
  // Besides 0, a result of 0x05670000 also counts as a finished scan; any other value warns after
  // the listing has been written.
  if (result != 0 && result != 0x05670000u) {
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("the scan ended early (error 0x%08X); the listing is what it found",
                              "扫描提前结束（错误 0x%08X）；列表是已找到的内容", static_cast<unsigned>(result))
                     .c_str());
    return 1;
  }
  // A truncated volume still gives 1 when writing and scanning succeeded.
  return truncated ? 1 : 0;
}

}  // namespace cli
}  // namespace restavo
