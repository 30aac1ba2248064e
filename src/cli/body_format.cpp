#include "cli/body_format.h"

#include "cli/list_format.h"

namespace restavo {
namespace cli {

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kSecondsBefore1970 = 11644473600ull;

// "/a/b" from a listed catalogue path: the root folder "." is "/", a top-level
// placeholder folder sits under "/".
std::string BodyPath(const std::string& listed) {
  if (listed == ".") return "/";
  if (listed.compare(0, 2, "./") == 0) return listed.substr(1);
  return "/" + listed;
}

// "|" separates the fields: in a name it is written as the listing writes
// other bytes it escapes.
std::string WithoutSeparators(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '|')
      out += "\\x7c";
    else
      out += c;
  }
  return out;
}

// "r/rrwxrwxrwx", "d/drwxrwxrwx": the name's type, then the record's type and
// permissions (read unless read-only, write unless hidden, as peers map the
// DOS flags).
std::string Mode(bool folder, const BodyFacts& facts) {
  const char type = folder ? 'd' : 'r';
  std::string mode;
  mode += facts.unknownNameType ? '-' : type;
  mode += '/';
  mode += type;
  for (int who = 0; who < 3; ++who) {
    mode += facts.readOnly ? '-' : 'r';
    mode += facts.hidden ? '-' : 'w';
    mode += 'x';
  }
  return mode;
}

void WriteLine(std::FILE* out, const std::string& name, bool deleted, uint32_t id, bool folder, uint64_t size,
               const CCatalogItem& item, const BodyFactsLookup& lookup) {
  BodyFacts facts;
  if (!lookup || !lookup(item, folder, &facts)) facts = BodyFacts();
  if (!facts.hasTimes) {
    facts.modification = item.m_modificationTime;
    facts.creation = item.m_creationTime;
  }
  const std::string inode = facts.inode.empty() ? std::to_string(id) : facts.inode;
  std::fprintf(out, "0|%s%s|%s|%s|%u|0|%llu|%lld|%lld|%lld|%lld\n", WithoutSeparators(name).c_str(),
               deleted ? " (deleted)" : "", inode.c_str(), Mode(folder, facts).c_str(), facts.uid,
               static_cast<unsigned long long>(facts.hasSize ? facts.size : size),
               static_cast<long long>(UnixSeconds(facts.access)), static_cast<long long>(UnixSeconds(facts.modification)),
               static_cast<long long>(UnixSeconds(facts.change)), static_cast<long long>(UnixSeconds(facts.creation)));
}

}  // namespace

int64_t UnixSeconds(const FILETIME& time) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  const uint64_t seconds = ticks / kTicksPerSecond;
  return seconds <= kSecondsBefore1970 ? 0 : static_cast<int64_t>(seconds - kSecondsBefore1970);
}

void WriteBodyListing(const std::vector<FolderItemPath>& items, const ListingFilter& filter, std::FILE* out,
                      const BodyFactsLookup& lookup) {
  const CListingSelection selection(items, filter);
  CItemPaths paths(items);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!selection.ShowsFolder(i)) continue;
    const FolderItemPath& entry = items[i];
    const std::string path = BodyPath(ListedPath(paths.PathOf(i)));
    if (entry.folder == nullptr) continue;  // nothing known to put on a line
    if (path != "/") WriteLine(out, path, entry.folder->m_deleted, entry.id, true, 0, *entry.folder, lookup);
    if (!selection.ShowsFilesOf(i)) continue;
    const std::string prefix = path == "/" ? path : path + "/";
    for (const CFileEntry& file : entry.folder->m_files) {
      if (!selection.ShowsFile(file)) continue;
      WriteLine(out, prefix + ListedPath(file.m_name), file.m_deleted, file.m_id, false, file.m_size, file, lookup);
    }
  }
}

}  // namespace cli
}  // namespace restavo
