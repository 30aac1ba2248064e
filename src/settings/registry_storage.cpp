#include "settings/registry_storage.h"

#include <cstring>

#include "platform/result_codes.h"

namespace restavo {

namespace {

struct RootName {
  const char* name;
  HKEY key;
};

// Tested in this order; a name counts only at the very start of the path.
const RootName kRootNames[] = {
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_USERS", HKEY_USERS},
};

// Registry keys nest at most 512 deep; deeper recursion means something is wrong.
constexpr int kMaxKeyDepth = 512;

bool IsPredefinedKey(HKEY key) {
  for (const RootName& root : kRootNames) {
    if (root.key == key) return true;
  }
  return false;
}

std::string WithoutLeadingBackslash(const std::string& path) {
  return (!path.empty() && path[0] == '\\') ? path.substr(1) : path;
}

// Deletes parent\name with everything below it, depth first. Stops at the
// first subkey that will not go, so a protected key cannot make it spin.
bool DeleteKeyTree(HKEY parent, const char* name, int depth) {
  if (depth > kMaxKeyDepth) return false;
  HKEY key = nullptr;
  if (RegOpenKeyA(parent, name, &key) != ERROR_SUCCESS) return false;
  char child[MAX_PATH];
  bool ok = true;
  while (RegEnumKeyA(key, 0, child, sizeof(child)) == ERROR_SUCCESS) {
    if (!DeleteKeyTree(key, child, depth + 1)) {
      ok = false;
      break;
    }
  }
  RegCloseKey(key);
  return ok && RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

}  // namespace

CRegistryStorage::~CRegistryStorage() { CloseAll(); }

void CRegistryStorage::CloseSection() {
  if (m_sectionKey != nullptr && m_sectionKey != m_groupKey && m_sectionKey != m_rootKey) RegCloseKey(m_sectionKey);
  m_sectionKey = nullptr;
}

void CRegistryStorage::CloseGroup() {
  if (m_groupKey != nullptr && m_groupKey != m_rootKey) RegCloseKey(m_groupKey);
  m_groupKey = nullptr;
}

void CRegistryStorage::CloseAll() {
  CloseSection();
  CloseGroup();
  // A root named alone is the predefined handle itself, which is not ours to close.
  if (m_rootKey != nullptr && !IsPredefinedKey(m_rootKey)) RegCloseKey(m_rootKey);
  m_rootKey = nullptr;
  m_groupPath.clear();
  m_sectionPath.clear();
}

uint32_t CRegistryStorage::OpenRoot(const std::string& path) {
  // Opening a second root drops the first, so no handle is left behind.
  CloseAll();
  HKEY predefined = nullptr;
  for (const RootName& root : kRootNames) {
    if (path.compare(0, std::strlen(root.name), root.name) == 0) {
      predefined = root.key;
      break;
    }
  }
  if (predefined == nullptr) return kErrSettings;

  const size_t slash = path.find('\\');
  const std::string subkey = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  HKEY key = nullptr;
  const LONG code = RegCreateKeyA(predefined, subkey.c_str(), &key);
  if (code != ERROR_SUCCESS) return static_cast<uint32_t>(code);
  m_rootKey = key;
  m_groupKey = m_rootKey;
  return 0;
}

uint32_t CRegistryStorage::OpenGroup(const std::string& path) {
  if (path == m_groupPath && m_groupKey != nullptr) return 0;
  m_groupPath = path;
  // The section belongs to the old group; the next OpenSection opens anew.
  CloseSection();
  CloseGroup();
  m_sectionPath.clear();

  if (m_rootKey == nullptr) return kErrSettings;
  if (path.empty()) {
    m_groupKey = m_rootKey;
    return 0;
  }
  HKEY key = nullptr;
  const LONG code = RegCreateKeyA(m_rootKey, WithoutLeadingBackslash(path).c_str(), &key);
  if (code != ERROR_SUCCESS) return static_cast<uint32_t>(code);
  m_groupKey = key;
  m_sectionKey = m_groupKey;
  return 0;
}

uint32_t CRegistryStorage::OpenSection(const std::string& path) {
  if (path == m_sectionPath && m_sectionKey != nullptr) return 0;
  m_sectionPath = path;
  CloseSection();

  if (m_groupKey == nullptr) return kErrSettings;
  if (path.empty()) {
    m_sectionKey = m_groupKey;
    return 0;
  }
  HKEY key = nullptr;
  const LONG code = RegCreateKeyA(m_groupKey, WithoutLeadingBackslash(path).c_str(), &key);
  if (code != ERROR_SUCCESS) return static_cast<uint32_t>(code);
  m_sectionKey = key;
  return 0;
}

uint32_t CRegistryStorage::SetValue(const char* name, DWORD type, const void* bytes, uint32_t count) {
  if (m_sectionKey == nullptr) return kErrSettings;
  if (bytes == nullptr && count != 0) return kErrSettings;
  return static_cast<uint32_t>(
      RegSetValueExA(m_sectionKey, name, 0, type, static_cast<const BYTE*>(bytes), static_cast<DWORD>(count)));
}

uint32_t CRegistryStorage::WriteBinary(const char* name, const void* bytes, uint32_t count) {
  return SetValue(name, REG_BINARY, bytes, count);
}

uint32_t CRegistryStorage::WriteString(const char* name, const std::string& text) {
  if (text.size() >= UINT32_MAX) return kErrSettings;
  return SetValue(name, REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

uint32_t CRegistryStorage::WriteDword(const char* name, uint32_t value) {
  const DWORD stored = value;
  return SetValue(name, REG_DWORD, &stored, sizeof(stored));
}

uint32_t CRegistryStorage::WriteBool(const char* name, uint8_t value) { return WriteDword(name, value); }

uint32_t CRegistryStorage::WriteInt(const char* name, int32_t value) {
  return WriteDword(name, static_cast<uint32_t>(value));
}

uint32_t CRegistryStorage::QueryValue(const char* name, DWORD& type, std::vector<uint8_t>& bytes) {
  if (m_sectionKey == nullptr) return kErrSettings;
  DWORD size = 0;
  LONG code = RegQueryValueExA(m_sectionKey, name, nullptr, &type, nullptr, &size);
  if (code != ERROR_SUCCESS) return static_cast<uint32_t>(code);
  bytes.assign(size, 0);
  if (size != 0) {
    // A value that grew since the first question reports ERROR_MORE_DATA here.
    code = RegQueryValueExA(m_sectionKey, name, nullptr, &type, bytes.data(), &size);
    if (code != ERROR_SUCCESS) return static_cast<uint32_t>(code);
    bytes.resize(size);
  }
  return 0;
}

uint32_t CRegistryStorage::ReadRaw(const char* name, std::vector<uint8_t>& bytes, uint32_t& size) {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
  const uint32_t code = QueryValue(name, type, data);
  if (code != 0) return code;
  size = static_cast<uint32_t>(data.size());
  bytes.swap(data);
  return 0;
}

uint32_t CRegistryStorage::ReadBinary(const char* name, void* buffer, uint32_t capacity, uint32_t& read) {
  if (buffer == nullptr && capacity != 0) return kErrSettings;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
  const uint32_t code = QueryValue(name, type, data);
  if (code != 0) return code;
  const uint32_t count = data.size() < capacity ? static_cast<uint32_t>(data.size()) : capacity;
  if (count != 0) std::memcpy(buffer, data.data(), count);
  read = count;
  return 0;
}

uint32_t CRegistryStorage::ReadString(const char* name, std::string& text) {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
  const uint32_t code = QueryValue(name, type, data);
  if (code != 0) return code;
  if (type != REG_SZ) return ERROR_INVALID_DATATYPE;
  // A value written without its terminating zero still ends at its size.
  size_t length = 0;
  while (length < data.size() && data[length] != 0) ++length;
  text.assign(reinterpret_cast<const char*>(data.data()), length);
  return 0;
}

uint32_t CRegistryStorage::ReadDword(const char* name, uint32_t& value) {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
  const uint32_t code = QueryValue(name, type, data);
  if (code != 0) return code;
  if (type != REG_DWORD) return ERROR_INVALID_DATATYPE;
  // A REG_DWORD shorter than four bytes (a zero-length one included) holds no
  // number: the read fails with ERROR_INVALID_DATA and the variable keeps its
  // value, the same as for a missing value, rather than inventing a 0.
  if (data.size() < 4) return ERROR_INVALID_DATA;
  value = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
          static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  return 0;
}

uint32_t CRegistryStorage::ReadBool(const char* name, uint8_t& value) {
  uint32_t stored = value;
  const uint32_t code = ReadDword(name, stored);
  if (code == 0) value = stored != 0 ? 1 : 0;
  return code;
}

uint32_t CRegistryStorage::ReadInt(const char* name, int32_t& value) {
  uint32_t stored = static_cast<uint32_t>(value);
  const uint32_t code = ReadDword(name, stored);
  if (code == 0) value = static_cast<int32_t>(stored);
  return code;
}

uint32_t CRegistryStorage::DeleteKey(const char* subkey) {
  if (m_sectionKey == nullptr) return kErrSettings;
  // An empty name would address the section key itself.
  if (subkey == nullptr || subkey[0] == '\0') return kErrSettings;
  return DeleteKeyTree(m_sectionKey, subkey, 0) ? 0 : kErrSettings;
}

uint32_t CRegistryStorage::DeleteValue(const char* name) {
  if (m_sectionKey == nullptr) return kErrSettings;
  return RegDeleteValueA(m_sectionKey, name) == ERROR_SUCCESS ? 0 : kErrSettings;
}

void CRegistryStorage::Lock() { m_storageLock.Lock(); }
void CRegistryStorage::Unlock() { m_storageLock.Unlock(); }

}  // namespace restavo
