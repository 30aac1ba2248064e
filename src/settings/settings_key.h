// A settings key binds named values in the store to variables of the program.
// Each entry names the section (a subkey of the key's own path), the value
// name and the kind of the bound variable. The whole key is loaded or saved in
// one pass, or one variable on its own.
//
// Locking: m_lock guards the bound variables; every reader and writer takes
// it around its access (TransferAll does not). The storage's own lock
// serialises whole transfers on a shared storage.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/critical_section.h"
#include "settings/settings_storage.h"

namespace restavo {

enum SettingKind : int32_t {
  SettingInt = 0,     // int32_t
  SettingDword = 1,   // uint32_t
  SettingString = 2,  // std::string
  SettingBool = 3,    // uint8_t, 0 or 1
  SettingObject = 5,  // CSettingsObject
};

struct CSettingsEntry {
  SettingKind m_kind = SettingInt;
  void* m_variable = nullptr;
  std::string m_section;
  std::string m_valueName;
};

class CSettingsKey {
 public:
  CSettingsKey() = default;
  virtual ~CSettingsKey() = default;
  CSettingsKey(const CSettingsKey&) = delete;
  CSettingsKey& operator=(const CSettingsKey&) = delete;

  // Marks the key usable, keeps `path` when one is given and registers the
  // entries, which resets every bound variable to its default.
  uint32_t Attach(const char* path);

  // Loads (save false) or saves every entry through `storage`, or m_storage
  // when none is given. Does nothing before Attach.
  virtual uint32_t TransferAll(bool save, CSettingsStorage* storage = nullptr);
  // One variable through m_storage; a variable without an entry is left alone.
  uint32_t TransferOne(bool save, const void* variable);
  uint32_t TransferEntry(bool save, const CSettingsEntry& entry, CSettingsStorage* storage);

  const std::string& Path() const { return m_path; }

 protected:
  // Sets each bound variable to its default and adds its entry.
  virtual uint32_t RegisterEntries() { return 0; }
  // For SettingObject, pass the variable as its CSettingsObject base. An entry
  // for the same variable replaces the old one.
  void AddEntry(SettingKind kind, void* variable, const char* section, const char* valueName);

  // Keyed by address, so derived keys that declare their bound members after
  // these fields are visited in declaration order.
  std::map<const void*, CSettingsEntry> m_entries;

 public:
  CCriticalSection m_lock;
  CSettingsStorage* m_storage = nullptr;  // not owned; set by the owner after Attach

 protected:
  std::string m_path;
  bool m_attached = false;
};

}  // namespace restavo
