#include "cli/list_format.h"

#include <cstring>

#include "cli/listed_text.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

const char kListHeader[] = "kind\tid\tdeleted\tsize\tmodified\tcreated\tpath\trecoverable\n";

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

// Days from 1601-01-01 (FILETIME's epoch) to 1970-01-01.
constexpr uint64_t kDaysBefore1970 = 134774;
constexpr uint64_t kTicksPerSecond = 10000000;

inline char* TwoDigits(unsigned value, char* out) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out + 2;
}

// `value` in decimal; returns the end. `out` holds 20 bytes.
char* Decimal(uint64_t value, char* out) {
  char digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// ASCII is itself in every catalogue code page (UTF-8, CP936, the Windows ANSI
// code pages): such text needs no conversion to UTF-8.
bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// UTF-8 text as the listing shows it.
std::string ListedForm(std::string utf8) {
  return NeedsListingEscape(utf8) ? EscapeForListing(utf8) : utf8;
}

// Collects output and writes it in large blocks: listings run to 100,000s of
// lines. Fields are appended in place, so a line costs no allocation.
class CBlockWriter {
 public:
  explicit CBlockWriter(std::FILE* out) : m_out(out), m_data(kBlock), m_used(0) {}
  ~CBlockWriter() { Flush(); }
  CBlockWriter(const CBlockWriter&) = delete;
  CBlockWriter& operator=(const CBlockWriter&) = delete;

  void Append(const char* text, size_t length) {
    if (length > kBlock - m_used) {
      Flush();
      if (length >= kBlock) {  // a very long path: straight through
        std::fwrite(text, 1, length, m_out);
        return;
      }
    }
    std::memcpy(m_data.data() + m_used, text, length);
    m_used += length;
  }
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void Append(char c) {
    if (m_used == kBlock) Flush();
    m_data[m_used++] = c;
  }
  // Space for `length` (< kBlock) bytes at the end; Commit says how many were used.
  char* Reserve(size_t length) {
    if (length > kBlock - m_used) Flush();
    return m_data.data() + m_used;
  }
  void Commit(const char* end) { m_used = static_cast<size_t>(end - m_data.data()); }
  void Flush() {
    if (m_used != 0) std::fwrite(m_data.data(), 1, m_used, m_out);
    m_used = 0;
  }

 private:
  static constexpr size_t kBlock = 1 << 20;
  std::FILE* m_out;
  std::vector<char> m_data;
  size_t m_used;
};

// Longest run of fields before the path: kind, id, deleted, size, two times.
constexpr size_t kFieldsMax = 2 + 11 + 3 + 21 + 2 * (kFileTimeTextMax + 1);

class CListingWriter {
 public:
  explicit CListingWriter(std::FILE* out) : m_writer(out) {}

  void Header() { m_writer.Append(kListHeader, sizeof kListHeader - 1); }

  // The fields up to and including the tab before the path.
  void Fields(char kind, uint32_t id, bool deleted, const uint64_t* size, const CCatalogItem* item) {
    char* out = m_writer.Reserve(kFieldsMax);
    *out++ = kind;
    *out++ = '\t';
    out = Decimal(id, out);
    *out++ = '\t';
    *out++ = deleted ? '1' : '0';
    *out++ = '\t';
    if (size != nullptr) out = Decimal(*size, out);
    *out++ = '\t';
    if (item != nullptr) {
      out += m_modified.Format(item->m_modificationTime, out);
      *out++ = '\t';
      out += m_created.Format(item->m_creationTime, out);
      *out++ = '\t';
    } else {
      *out++ = '\t';
      *out++ = '\t';
    }
    m_writer.Commit(out);
  }

  // The last field: a deleted file's estimate, and the end of the line.
  void Recoverable(int8_t recoverable) {
    char* out = m_writer.Reserve(6);
    *out++ = '\t';
    if (recoverable != kRecoverableUnknown) out = Decimal(static_cast<uint64_t>(recoverable), out);
    *out++ = '\n';
    m_writer.Commit(out);
  }

  void Name(const std::string& text) {
    if (!IsAscii(text)) {
      m_writer.Append(ListedForm(platform::CatalogueToUtf8(text)));
    } else if (NeedsListingEscape(text)) {
      m_writer.Append(EscapeForListing(text));
    } else {
      m_writer.Append(text);
    }
  }

  CBlockWriter& Raw() { return m_writer; }

 private:
  CBlockWriter m_writer;
  CFileTimeFormatter m_modified;
  CFileTimeFormatter m_created;
};

}  // namespace

size_t CFileTimeFormatter::Format(const FILETIME& time, char* out) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks == 0) return 0;
  const uint64_t seconds = ticks / kTicksPerSecond;
  const uint64_t day = seconds / 86400;
  const unsigned secondOfDay = static_cast<unsigned>(seconds % 86400);
  if (day != m_day) {
    int64_t year = 0;
    unsigned month = 0, dayOfMonth = 0;
    CivilFromDays(static_cast<int64_t>(day) - static_cast<int64_t>(kDaysBefore1970), &year, &month, &dayOfMonth);
    // FILETIME years run from 1601 to 60056: four digits or five.
    char* date = m_date;
    if (year >= 10000) *date++ = static_cast<char>('0' + year / 10000);
    *date++ = static_cast<char>('0' + year / 1000 % 10);
    *date++ = static_cast<char>('0' + year / 100 % 10);
    date = TwoDigits(static_cast<unsigned>(year % 100), date);
    *date++ = '-';
    date = TwoDigits(month, date);
    *date++ = '-';
    date = TwoDigits(dayOfMonth, date);
    *date++ = ' ';
    m_dateLength = static_cast<size_t>(date - m_date);
    m_day = day;
  }
  std::memcpy(out, m_date, m_dateLength);
  char* end = out + m_dateLength;
  end = TwoDigits(secondOfDay / 3600, end);
  *end++ = ':';
  end = TwoDigits(secondOfDay / 60 % 60, end);
  *end++ = ':';
  end = TwoDigits(secondOfDay % 60, end);
  return static_cast<size_t>(end - out);
}

std::string FormatFileTime(const FILETIME& time) {
  char text[kFileTimeTextMax];
  CFileTimeFormatter formatter;
  return std::string(text, formatter.Format(time, text));
}

std::string ListedPath(const std::string& cataloguePath) {
  std::string path = IsAscii(cataloguePath) ? cataloguePath : platform::CatalogueToUtf8(cataloguePath);
  return NeedsListingEscape(path) ? EscapeForListing(path) : path;
}

void WriteListing(const std::vector<FolderItemPath>& items, bool deletedOnly, std::FILE* out, size_t onlyFolder) {
  ListingFilter filter;
  filter.deletedOnly = deletedOnly;
  filter.onlyFolder = onlyFolder;
  WriteListing(items, filter, out);
}

void WriteListing(const std::vector<FolderItemPath>& items, const ListingFilter& filter, std::FILE* out) {
  const CListingSelection selection(items, filter);
  CListingWriter writer(out);
  writer.Header();
  CItemPaths paths(items);
  std::string path;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!selection.ShowsFolder(i)) continue;
    const FolderItemPath& entry = items[i];
    path = ListedPath(paths.PathOf(i));
    if (entry.folder == nullptr) {
      // An item without a folder record: shown, but with nothing known about it.
      writer.Fields('d', entry.id, false, nullptr, nullptr);
      writer.Raw().Append(path);
      writer.Recoverable(kRecoverableUnknown);
      continue;
    }
    writer.Fields('d', entry.id, entry.folder->m_deleted, nullptr, entry.folder);
    writer.Raw().Append(path);
    writer.Recoverable(kRecoverableUnknown);
    if (!selection.ShowsFilesOf(i)) continue;
    for (const CFileEntry& file : entry.folder->m_files) {
      if (!selection.ShowsFile(file)) continue;
      writer.Fields('f', file.m_id, file.m_deleted, &file.m_size, &file);
      writer.Raw().Append(path);
      writer.Raw().Append('/');
      writer.Name(file.m_name);
      writer.Recoverable(file.m_deleted ? file.m_recoverable : kRecoverableUnknown);
    }
  }
}

}  // namespace cli
}  // namespace restavo
