// One row of the file list: a subfolder (its tree item as data) or a file
// (its identifier as data), with its texts formatted once when it is built.
// Columns: 0 name, 1 size, 2 modified, 3 created, 4 recoverable.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "ui/cool_list_item.h"

namespace restavo {

class CFileListItem : public CCoolListItem {
 public:
  CFileListItem(const char* name, int image, uintptr_t data);

  void GetText(std::string& text, int column) const override;
  int GetImage() const override { return m_image; }
  int GetOverlay() const override { return -1; }
  bool IsLess(const CCoolListItem& other, int column) const override;
  virtual bool IsFolder() const;

  void SetModified(FILETIME time);
  void SetCreated(FILETIME time);
  void SetSize(int64_t size);
  // A deleted file's estimate (0..100); kRecoverableUnknown shows nothing.
  void SetRecoverable(int recoverable);

  std::string m_name;
  int m_image;
  FILETIME m_modified = {0, 0};
  std::string m_modifiedText;
  FILETIME m_created = {0, 0};
  std::string m_createdText;
  int64_t m_size = 0;
  std::string m_sizeText;
  int m_recoverable = -1;  // -1: none
  std::string m_recoverableText;
  uintptr_t m_data;
};

// "99 Bytes", "0.10KB", "1.00MB", ... "?" for negative sizes, "Inf" beyond
// 100 × 2^60 bytes.
std::string FormatSize(double size);
// The local date and time of a UTC time as the user's locale writes it;
// empty when it cannot be converted or its year lies outside 100 to 9999.
std::string FormatFileTime(FILETIME time);
// Code-page order of two names ignoring case, a double-byte character
// compared as one character: negative, 0 or positive.
int CompareNamesNoCase(const std::string& left, const std::string& right);

}  // namespace restavo
