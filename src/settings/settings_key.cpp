/*
 * Binds program variables to named values in the store and moves them in either direction. Attach
 * registers the entries, TransferAll or TransferOne opens the key's group, and TransferEntry opens
 * the entry's section and dispatches on its kind to the storage's typed read or write. Results are
 * the storage's own codes, with 0 also used when there is nothing to do.
 */
#include "settings/settings_key.h"

#include "platform/result_codes.h"

namespace restavo {

uint32_t CSettingsKey::Attach(const char* path) {
  m_attached = true;
  // A null path keeps whatever path the key already had.
  if (path != nullptr) m_path = path;
  return RegisterEntries();
}

void CSettingsKey::AddEntry(SettingKind kind, void* variable, const char* section, const char* valueName) {
  CSettingsEntry entry;
  entry.m_kind = kind;
  entry.m_variable = variable;
  entry.m_section = section != nullptr ? section : "";
  entry.m_valueName = valueName != nullptr ? valueName : "";
  // Entries are keyed by the variable's address, so adding the same variable twice overwrites the
  // first entry rather than adding a second one.
  m_entries[variable] = entry;
}

uint32_t CSettingsKey::TransferAll(bool save, CSettingsStorage* storage) {
  if (!m_attached) return 0;
  // An explicit storage takes precedence over m_storage; with neither, this reports 0 and nothing
  // moves.
  CSettingsStorage* target = storage != nullptr ? storage : m_storage;
  if (target == nullptr) return 0;

  target->Lock();
  uint32_t result = target->OpenGroup(m_path);
  if (Succeeded(result)) {
    // One bad value must not keep the others from being transferred.
    for (const auto& item : m_entries) {
      if (item.second.m_variable == nullptr) continue;
      const uint32_t code = TransferEntry(save, item.second, target);
      // Only the last failing code survives, so with two failures the caller sees the one met
      // later in address order.
      if (!Succeeded(code)) result = code;
    }
  }
  target->Unlock();
  return result;
}

uint32_t CSettingsKey::TransferOne(bool save, const void* variable) {
  if (variable == nullptr) return kErrSettings;
  // A missing storage or a variable without an entry both report 0, unlike a null variable.
  if (m_storage == nullptr) return 0;
  const auto found = m_entries.find(variable);
  if (found == m_entries.end()) return 0;

  const uint32_t code = m_storage->OpenGroup(m_path);
  if (!Succeeded(code)) return code;
  return TransferEntry(save, found->second, m_storage);
}

uint32_t CSettingsKey::TransferEntry(bool save, const CSettingsEntry& entry, CSettingsStorage* storage) {
  if (storage == nullptr) return 0;
  // An entry without a value name fails before any section is opened.
  if (entry.m_valueName.empty()) return kErrSettings;
  const uint32_t code = storage->OpenSection(entry.m_section);
  if (!Succeeded(code)) return code;

  const char* name = entry.m_valueName.c_str();
  void* variable = entry.m_variable;
  if (variable == nullptr) return 0;
  switch (entry.m_kind) {
    case SettingInt: {
      int32_t& value = *static_cast<int32_t*>(variable);
      return save ? storage->WriteInt(name, value) : storage->ReadInt(name, value);
    }
    case SettingDword: {
      uint32_t& value = *static_cast<uint32_t*>(variable);
      return save ? storage->WriteDword(name, value) : storage->ReadDword(name, value);
    }
    case SettingString: {
      std::string& value = *static_cast<std::string*>(variable);
      return save ? storage->WriteString(name, value) : storage->ReadString(name, value);
    }
    case SettingBool: {
      uint8_t& value = *static_cast<uint8_t*>(variable);
      return save ? storage->WriteBool(name, value) : storage->ReadBool(name, value);
    }
    case SettingObject:
      // An object entry reads or writes its own values in the section that was just opened.
      return static_cast<CSettingsObject*>(variable)->Exchange(save, *storage);
  }
  // Any other kind transfers nothing.
  return 0;
}

}  // namespace restavo
