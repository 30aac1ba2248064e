// The settings store on the Windows registry. Three keys stay open between
// calls: the root, the group of the key being transferred and the section in
// which values are read and written. A group or section is reopened only when
// a different one is asked for.
#pragma once

#include <windows.h>

#include <string>

#include "platform/critical_section.h"
#include "settings/settings_storage.h"

namespace restavo {

class CRegistryStorage : public CSettingsStorage {
 public:
  CRegistryStorage() = default;
  ~CRegistryStorage() override;
  CRegistryStorage(const CRegistryStorage&) = delete;
  CRegistryStorage& operator=(const CRegistryStorage&) = delete;

  uint32_t OpenRoot(const std::string& path) override;
  uint32_t OpenGroup(const std::string& path) override;
  uint32_t OpenSection(const std::string& path) override;

  uint32_t WriteBinary(const char* name, const void* bytes, uint32_t count) override;
  uint32_t WriteString(const char* name, const std::string& text) override;
  uint32_t WriteDword(const char* name, uint32_t value) override;
  uint32_t WriteBool(const char* name, uint8_t value) override;
  uint32_t WriteInt(const char* name, int32_t value) override;

  uint32_t ReadRaw(const char* name, std::vector<uint8_t>& bytes, uint32_t& size) override;
  uint32_t ReadBinary(const char* name, void* buffer, uint32_t capacity, uint32_t& read) override;
  uint32_t ReadString(const char* name, std::string& text) override;
  uint32_t ReadDword(const char* name, uint32_t& value) override;
  uint32_t ReadBool(const char* name, uint8_t& value) override;
  uint32_t ReadInt(const char* name, int32_t& value) override;

  uint32_t DeleteKey(const char* subkey) override;
  uint32_t DeleteValue(const char* name) override;

  void Lock() override;
  void Unlock() override;

 private:
  // Asks for type and size first, then reads the whole value.
  uint32_t QueryValue(const char* name, DWORD& type, std::vector<uint8_t>& bytes);
  uint32_t SetValue(const char* name, DWORD type, const void* bytes, uint32_t count);
  void CloseSection();
  void CloseGroup();
  void CloseAll();

  HKEY m_rootKey = nullptr;
  HKEY m_groupKey = nullptr;    // may be m_rootKey itself
  HKEY m_sectionKey = nullptr;  // may be m_groupKey itself
  std::string m_groupPath;
  std::string m_sectionPath;
  CCriticalSection m_storageLock;
};

}  // namespace restavo
