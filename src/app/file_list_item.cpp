/*
 * Holds one row of the file list: its name, picture number and item data, and for size, times and
 * recoverable percentage both the value and the text shown. The setters store a value and format
 * its text together, so GetText only picks a column's string. IsLess sorts folders before files
 * and then compares the column's stored value, not its text. FormatSize, FormatFileTime and
 * CompareNamesNoCase are the helpers behind the texts and the name order.
 */
#include "app/file_list_item.h"

#include <oleauto.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace restavo {

// A null name becomes an empty one.
CFileListItem::CFileListItem(const char* name, int image, uintptr_t data)
    : m_name(name != nullptr ? name : ""), m_image(image), m_data(data) {}

void CFileListItem::GetText(std::string& text, int column) const {
  switch (column) {
    case 0: text = m_name; break;
    case 1: text = m_sizeText; break;
    case 2: text = m_modifiedText; break;
    case 3: text = m_createdText; break;
    case 4: text = m_recoverableText; break;
    default: text.clear(); break;
  }
}

// Rests only on the picture number: 1, 3 or 4.
bool CFileListItem::IsFolder() const { return m_image == 1 || m_image == 3 || m_image == 4; }

namespace {
int64_t AsSigned(FILETIME time) {
  // Read as signed, a time with the top bit of dwHighDateTime set sorts before every other.
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}
}  // namespace

bool CFileListItem::IsLess(const CCoolListItem& otherItem, int column) const {
  const auto& other = static_cast<const CFileListItem&>(otherItem);
  // When exactly one of the two is a folder, that one is less, whatever the column.
  if (IsFolder() != other.IsFolder()) return IsFolder();
  switch (column) {
    case 0: return CompareNamesNoCase(m_name, other.m_name) < 0;
    case 1: return m_size < other.m_size;
    case 2: return AsSigned(m_modified) < AsSigned(other.m_modified);
    case 3: return AsSigned(m_created) < AsSigned(other.m_created);
    case 4: return m_recoverable < other.m_recoverable;
    default: return false;
  }
}

void CFileListItem::SetModified(FILETIME time) {
  m_modified = time;
  m_modifiedText = FormatFileTime(time);
}

void CFileListItem::SetCreated(FILETIME time) {
  m_created = time;
  m_createdText = FormatFileTime(time);
}

void CFileListItem::SetSize(int64_t size) {
  m_size = size;
  // A folder keeps its size for sorting but shows no size text.
  if (!IsFolder()) m_sizeText = FormatSize(static_cast<double>(size));
}

void CFileListItem::SetRecoverable(int recoverable) {
  // Every negative value becomes -1 with empty text; 75 shows "75%".
  m_recoverable = recoverable < 0 ? -1 : recoverable;
  m_recoverableText = recoverable < 0 ? std::string() : std::to_string(recoverable) + "%";
}

// Each unit is used up to 100 of it: 99 gives "99 Bytes", 1536 gives "1.50KB", 150000 gives
// "0.14MB". The NaN test works because every comparison with NaN is false.
std::string FormatSize(double size) {
  char text[64];
  if (!(size >= 0)) return "?";  // negative, or not a number
  if (size < 100) {
    std::snprintf(text, sizeof(text), "%d Bytes", static_cast<int>(size));
  } else if (size < 102400) {
    std::snprintf(text, sizeof(text), "%.2fKB", size / 1024);
  } else if (size < 104857600) {
    std::snprintf(text, sizeof(text), "%.2fMB", size / 1048576);
  } else if (size < 107374182400.0) {
    std::snprintf(text, sizeof(text), "%.2fGB", size / 1073741824.0);
  } else if (size < 1.152921504606847e20) {
    std::snprintf(text, sizeof(text), "%.2fTB", size / 1099511627776.0);
  } else {
    return "Inf";
  }
  return text;
}

std::string FormatFileTime(FILETIME time) {
  FILETIME local;
  SYSTEMTIME parts;
  // Local time first; a time either call cannot convert shows as empty text.
  if (!::FileTimeToLocalFileTime(&time, &local) || !::FileTimeToSystemTime(&local, &parts)) return std::string();
  // Years outside 100 to 9999 give empty text before the variant conversion is tried.
  if (parts.wYear < 100 || parts.wYear > 9999) return std::string();
  DATE date = 0;
  if (!::SystemTimeToVariantTime(&parts, &date)) return std::string();
  BSTR text = nullptr;
  // Formatted by the user's locale as a wide string, then converted to the system code page.
  if (FAILED(::VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, &text)) || text == nullptr) return std::string();
  char buffer[128];
  // A length of -1 converts the terminator too; text that does not fit the 128 bytes returns 0 and
  // shows empty.
  int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof(buffer), nullptr, nullptr);
  ::SysFreeString(text);
  return length > 0 ? std::string(buffer) : std::string();
}

// Only ASCII letters are folded: "abc" against "ABD" compares 'c' with 'd' and gives -1. A lead
// byte that is the last byte of a name counts as a single character.
int CompareNamesNoCase(const std::string& left, const std::string& right) {
  size_t i = 0, j = 0;
  while (i < left.size() && j < right.size()) {
    auto a = static_cast<unsigned char>(left[i]);
    auto b = static_cast<unsigned char>(right[j]);
    unsigned first, second;
    // A lead byte and the byte after it are one character.
    if (::IsDBCSLeadByte(a) && i + 1 < left.size()) {
      // The lead byte shifted left makes the value at least 256, so a two-byte character sorts
      // after every single byte.
      first = (a << 8) | static_cast<unsigned char>(left[i + 1]);
      i += 2;
    } else {
      first = a >= 'A' && a <= 'Z' ? a + 32u : a;
      i += 1;
    }
    if (::IsDBCSLeadByte(b) && j + 1 < right.size()) {
      second = (b << 8) | static_cast<unsigned char>(right[j + 1]);
      j += 2;
    } else {
      second = b >= 'A' && b <= 'Z' ? b + 32u : b;
      j += 1;
    }
    if (first != second) return first < second ? -1 : 1;
  }
  // One name is a prefix of the other: the longer is greater, so "ab" against "abc" gives -1.
  if (i < left.size()) return 1;
  if (j < right.size()) return -1;
  return 0;
}

}  // namespace restavo
