// The abstract store of typed, named values that the settings keys transfer
// through, and the interface of an entry that stores itself.
//
// Every operation returns a 32-bit code: 0 or kResultOk on success,
// kErrSettings when no key is open or the store failed, otherwise the
// registry's own error number (1804 for a value of the wrong type). A failed
// read leaves its variable as it was, which is how defaults survive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace restavo {

class CSettingsStorage {
 public:
  virtual ~CSettingsStorage() = default;

  // Keys: the root by full path ("HKEY_CURRENT_USER\Software\..."), a group
  // below the root and a section below the group. Values live in the section.
  virtual uint32_t OpenRoot(const std::string& path) = 0;
  virtual uint32_t OpenGroup(const std::string& path) = 0;
  virtual uint32_t OpenSection(const std::string& path) = 0;

  virtual uint32_t WriteBinary(const char* name, const void* bytes, uint32_t count) = 0;
  virtual uint32_t WriteString(const char* name, const std::string& text) = 0;
  virtual uint32_t WriteDword(const char* name, uint32_t value) = 0;
  virtual uint32_t WriteBool(const char* name, uint8_t value) = 0;
  virtual uint32_t WriteInt(const char* name, int32_t value) = 0;

  // The whole value, whatever its type; the caller owns what it receives.
  virtual uint32_t ReadRaw(const char* name, std::vector<uint8_t>& bytes, uint32_t& size) = 0;
  // At most `capacity` bytes of a value of any type; `read` is how many came.
  virtual uint32_t ReadBinary(const char* name, void* buffer, uint32_t capacity, uint32_t& read) = 0;
  virtual uint32_t ReadString(const char* name, std::string& text) = 0;
  virtual uint32_t ReadDword(const char* name, uint32_t& value) = 0;
  virtual uint32_t ReadBool(const char* name, uint8_t& value) = 0;
  virtual uint32_t ReadInt(const char* name, int32_t& value) = 0;

  // Both act inside the open section.
  virtual uint32_t DeleteKey(const char* subkey) = 0;
  virtual uint32_t DeleteValue(const char* name) = 0;

  // Serialise whole transfers on a storage that several keys share.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// An entry that writes and reads its own values, by name, in the section the
// storage has open.
class CSettingsObject {
 public:
  virtual ~CSettingsObject() = default;
  virtual uint32_t Exchange(bool save, CSettingsStorage& storage) = 0;
};

}  // namespace restavo
