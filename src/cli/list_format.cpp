#include "cli/list_format.h"

#include <cinttypes>
#include <cstdint>

#include "platform/text_codec.h"

namespace restavo {
namespace cli {

const char kListHeader[] = "kind\tid\tdeleted\tsize\tmodified\tcreated\tpath\n";

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), valid for every
// day a FILETIME can name.
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

// Collects output and writes it in large blocks: listings run to 100,000s of lines.
class CBlockWriter {
 public:
  explicit CBlockWriter(std::FILE* out) : m_out(out) { m_buffer.reserve(kBlock + 4096); }
  ~CBlockWriter() { Flush(); }
  CBlockWriter(const CBlockWriter&) = delete;
  CBlockWriter& operator=(const CBlockWriter&) = delete;

  CBlockWriter& operator<<(const std::string& text) {
    m_buffer += text;
    if (m_buffer.size() >= kBlock) Flush();
    return *this;
  }
  CBlockWriter& operator<<(const char* text) { return *this << std::string(text); }
  void Flush() {
    if (!m_buffer.empty()) std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
  }

 private:
  static constexpr size_t kBlock = 1 << 20;
  std::FILE* m_out;
  std::string m_buffer;
};

std::string Line(char kind, uint32_t id, bool deleted, const std::string& size, const CCatalogItem& item,
                 const std::string& path) {
  std::string line;
  line += kind;
  line += '\t';
  line += std::to_string(id);
  line += deleted ? "\t1\t" : "\t0\t";
  line += size;
  line += '\t';
  line += FormatFileTime(item.m_modificationTime);
  line += '\t';
  line += FormatFileTime(item.m_creationTime);
  line += '\t';
  line += path;
  line += '\n';
  return line;
}

}  // namespace

std::string FormatFileTime(const FILETIME& time) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks == 0) return std::string();
  const int64_t unixSeconds = static_cast<int64_t>(ticks / 10000000) - INT64_C(11644473600);
  int64_t days = unixSeconds / 86400;
  int64_t secondOfDay = unixSeconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, &year, &month, &day);
  char text[48];
  std::snprintf(text, sizeof text, "%04" PRId64 "-%02u-%02u %02u:%02u:%02u", year, month, day,
                static_cast<unsigned>(secondOfDay / 3600), static_cast<unsigned>(secondOfDay / 60 % 60),
                static_cast<unsigned>(secondOfDay % 60));
  return text;
}

void WriteListing(const std::vector<FolderItemPath>& items, bool deletedOnly, std::FILE* out) {
  // With the filter, a folder line is kept when the folder is deleted, holds a
  // deleted file, or lies on the way to a kept line below it.
  std::vector<bool> keep(items.size(), !deletedOnly);
  if (deletedOnly) {
    for (size_t i = items.size(); i-- > 0;) {
      const CFolderEntry* folder = items[i].folder;
      if (folder != nullptr && (folder->m_deleted || folder->HoldsDeletedFile())) keep[i] = true;
      if (keep[i] && items[i].parent != kNoParent) keep[items[i].parent] = true;
    }
  }

  CBlockWriter writer(out);
  writer << kListHeader;
  CItemPaths paths(items);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!keep[i]) continue;
    const FolderItemPath& entry = items[i];
    const std::string path = platform::CatalogueToUtf8(paths.PathOf(i));
    if (entry.folder == nullptr) {
      // An item without a folder record: shown, but with nothing known about it.
      writer << "d\t" + std::to_string(entry.id) + "\t0\t\t\t\t" + path + "\n";
      continue;
    }
    writer << Line('d', entry.id, entry.folder->m_deleted, std::string(), *entry.folder, path);
    for (const CFileEntry& file : entry.folder->m_files) {
      if (deletedOnly && !file.m_deleted) continue;
      writer << Line('f', file.m_id, file.m_deleted, std::to_string(file.m_size), file,
                     path + "/" + platform::CatalogueToUtf8(file.m_name));
    }
  }
}

}  // namespace cli
}  // namespace restavo
