// Direct registry access for the settings tests: they check what the store
// wrote, and plant values the store must cope with, without going through
// the code under test. Everything lives below HKCU\Software\Velmark, which
// every test removes before and after it runs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/application_settings.h"

namespace restavo {
namespace test {

// Relative to HKEY_CURRENT_USER.
inline const char* VelmarkKey() { return "Software\\Velmark"; }
inline std::string RestavoKey(const std::string& below = "") {
  return below.empty() ? "Software\\Velmark\\Restavo" : "Software\\Velmark\\Restavo\\" + below;
}

inline bool DeleteTree(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  char child[MAX_PATH];
  while (RegEnumKeyA(key, 0, child, sizeof(child)) == ERROR_SUCCESS) {
    if (!DeleteTree(key, child)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

inline void DeleteVelmarkKey() { DeleteTree(HKEY_CURRENT_USER, VelmarkKey()); }

inline bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Number of values in a key; -1 when the key does not exist.
inline int ValueCount(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  const LONG code =
      RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
  RegCloseKey(key);
  return code == ERROR_SUCCESS ? static_cast<int>(values) : -1;
}

struct StoredValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;

  uint32_t Dword() const {
    if (data.size() < 4) return 0xBAADF00Du;
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  }
  std::string Text() const { return std::string(data.begin(), data.end()); }
};

inline StoredValue ReadStored(const std::string& path, const char* name) {
  StoredValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    value.found = size == 0 || RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size) ==
                                   ERROR_SUCCESS;
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

inline void PlantValue(const std::string& path, const char* name, DWORD type, const void* bytes, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(bytes), size));
  RegCloseKey(key);
}

inline void PlantDword(const std::string& path, const char* name, uint32_t value) {
  const DWORD stored = value;
  PlantValue(path, name, REG_DWORD, &stored, sizeof(stored));
}

inline void PlantString(const std::string& path, const char* name, const std::string& text) {
  PlantValue(path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

inline void PlantKey(const std::string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  RegCloseKey(key);
}

// Starts and ends each test with no Velmark key and the global keys detached
// from any storage a test made.
class SettingsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  static void Clean() {
    DeleteVelmarkKey();
    g_appSettings.m_storage = nullptr;
    g_guiSettings.m_storage = nullptr;
  }
};

}  // namespace test
}  // namespace restavo
