// CRegistryStorage against the real registry: where keys open, what each
// write stores, how each read treats what it finds, and that open keys are
// reused rather than reopened.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/result_codes.h"
#include "settings/registry_storage.h"
#include "settings_registry_test.h"

namespace restavo {
namespace {

using test::PlantDword;
using test::PlantKey;
using test::PlantString;
using test::PlantValue;
using test::ReadStored;
using test::RestavoKey;

// Each test builds its own chain of root, group and section on m_storage.
class RegistryStorageTest : public test::SettingsRegistryTest {
 protected:
  // Root at ...\Restavo, group "\G", section "S".
  void OpenTestSection() {
    ASSERT_EQ(0u, m_storage.OpenRoot(kSettingsRootPath));
    ASSERT_EQ(0u, m_storage.OpenGroup("\\G"));
    ASSERT_EQ(0u, m_storage.OpenSection("S"));
  }
  CRegistryStorage m_storage;
};

// A leading backslash on the group or section is optional, an empty group or section leaves the
// key one level up, and a section may be a multi-level path.
TEST_F(RegistryStorageTest, KeysOpenWhereRootGroupAndSectionSay) {
  struct Case {
    const char* root;
    const char* group;
    const char* section;
    std::string landsIn;  // below HKCU
  };
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Velmark\\Restavo", "\\Settings", "Options", RestavoKey("Settings\\Options")},
      {"HKEY_CURRENT_USER\\Software\\Velmark\\Restavo", "GUI", "\\FLC", RestavoKey("GUI\\FLC")},
      {"HKEY_CURRENT_USER\\Software\\Velmark\\Restavo", "", "", RestavoKey()},
      {"HKEY_CURRENT_USER\\Software\\Velmark\\Restavo", "\\G", "", RestavoKey("G")},
      {"HKEY_CURRENT_USER\\Software\\Velmark\\Restavo", "", "S\\T", RestavoKey("S\\T")},
      // A root name alone is that root key itself.
      {"HKEY_CURRENT_USER", "\\Software\\Velmark\\Restavo", "X", RestavoKey("X")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " | " + c.group + " | " + c.section);
    // Each case starts from an empty tree, so finding "probe" proves where it was written.
    test::DeleteVelmarkKey();
    CRegistryStorage storage;
    ASSERT_EQ(0u, storage.OpenRoot(c.root));
    ASSERT_EQ(0u, storage.OpenGroup(c.group));
    ASSERT_EQ(0u, storage.OpenSection(c.section));
    ASSERT_EQ(0u, storage.WriteDword("probe", 77));
    const test::StoredValue stored = ReadStored(c.landsIn, "probe");
    EXPECT_TRUE(stored.found);
    EXPECT_EQ(77u, stored.Dword());
  }
}

// Refused roots: an empty path, a predefined name that is not at the start, a leading backslash,
// lowercase, and an abbreviation.
TEST_F(RegistryStorageTest, OpenRootAcceptsOnlyAPredefinedNameAtTheStart) {
  const char* const refused[] = {
      "", "Software\\HKEY_CURRENT_USER\\Velmark", "\\HKEY_CURRENT_USER\\Software", "hkey_current_user\\Software",
      "HKCU\\Software",
  };
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    CRegistryStorage storage;
    EXPECT_EQ(kErrSettings, storage.OpenRoot(path));
    // Nothing is open, so the rest of the chain fails too.
    EXPECT_EQ(kErrSettings, storage.OpenGroup("\\Settings"));
    EXPECT_EQ(kErrSettings, storage.OpenSection("Options"));
    EXPECT_EQ(kErrSettings, storage.WriteDword("probe", 1));
  }
}

// The test only reads an existing system value under the local-machine root.
TEST_F(RegistryStorageTest, LocalMachineAloneOpensThatRoot) {
  CRegistryStorage storage;
  ASSERT_EQ(0u, storage.OpenRoot("HKEY_LOCAL_MACHINE"));
  ASSERT_EQ(0u, storage.OpenGroup("\\Software\\Microsoft\\Windows NT"));
  ASSERT_EQ(0u, storage.OpenSection("CurrentVersion"));
  std::string root;
  EXPECT_EQ(0u, storage.ReadString("SystemRoot", root));
  EXPECT_FALSE(root.empty());
}

// With no section open, every operation returns kErrSettings and leaves its output variables as
// they were.
TEST_F(RegistryStorageTest, EveryOperationNeedsAnOpenSection) {
  CRegistryStorage storage;
  std::string text = "keep";
  uint32_t dword = 5;
  int32_t integer = -5;
  uint8_t flag = 1;
  uint32_t count = 9;
  std::vector<uint8_t> raw;
  uint8_t buffer[4] = {};
  const std::vector<std::function<uint32_t()>> operations = {
      [&] { return storage.WriteBinary("v", buffer, 4); },
      [&] { return storage.WriteString("v", "x"); },
      [&] { return storage.WriteDword("v", 1); },
      [&] { return storage.WriteBool("v", 1); },
      [&] { return storage.WriteInt("v", 1); },
      [&] { return storage.ReadRaw("v", raw, count); },
      [&] { return storage.ReadBinary("v", buffer, 4, count); },
      [&] { return storage.ReadString("v", text); },
      [&] { return storage.ReadDword("v", dword); },
      [&] { return storage.ReadBool("v", flag); },
      [&] { return storage.ReadInt("v", integer); },
      [&] { return storage.DeleteKey("v"); },
      [&] { return storage.DeleteValue("v"); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kErrSettings, operations[i]());
  }
  // Root open but no section yet: still nothing to act in.
  ASSERT_EQ(0u, storage.OpenRoot(kSettingsRootPath));
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kErrSettings, operations[i]());
  }
  EXPECT_EQ("keep", text);
  EXPECT_EQ(5u, dword);
  EXPECT_EQ(-5, integer);
  EXPECT_EQ(1u, flag);
  EXPECT_EQ(9u, count);
  // No failed write left any value behind.
  EXPECT_EQ(0, test::ValueCount(RestavoKey()));
}

// Each write stores a fixed registry type: binary as REG_BINARY, strings as REG_SZ, and DWORD,
// bool and int all as REG_DWORD.
TEST_F(RegistryStorageTest, WritesStoreTheirRegistryForm) {
  OpenTestSection();
  const uint8_t bytes[] = {1, 0, 2, 0xFF};
  ASSERT_EQ(0u, m_storage.WriteBinary("bin", bytes, sizeof(bytes)));
  ASSERT_EQ(0u, m_storage.WriteString("str", "C:\\Out\\"));
  ASSERT_EQ(0u, m_storage.WriteString("empty", ""));
  ASSERT_EQ(0u, m_storage.WriteDword("dw", 0xDEADBEEFu));
  ASSERT_EQ(0u, m_storage.WriteBool("flag", 1));
  ASSERT_EQ(0u, m_storage.WriteInt("neg", -2));

  struct Case {
    const char* name;
    DWORD type;
    std::string data;
  };
  // Worked bytes: a string is stored with its terminating zero, so an empty string is one zero
  // byte; -2 is stored as FE FF FF FF.
  const Case cases[] = {
      {"bin", REG_BINARY, std::string("\x01\x00\x02\xFF", 4)},
      {"str", REG_SZ, std::string("C:\\Out\\\0", 8)},
      {"empty", REG_SZ, std::string("\0", 1)},
      {"dw", REG_DWORD, std::string("\xEF\xBE\xAD\xDE", 4)},
      {"flag", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
      {"neg", REG_DWORD, std::string("\xFE\xFF\xFF\xFF", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::StoredValue stored = ReadStored(RestavoKey("G\\S"), c.name);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(c.type, stored.type);
    EXPECT_EQ(c.data, stored.Text());
  }
}

// Each read of a planted value: what it returns and what the variable holds.
TEST_F(RegistryStorageTest, ReadsCheckTypeAndKeepTheVariableOnFailure) {
  enum Reader { kDword, kInt, kBool, kString };
  struct Case {
    const char* what;
    DWORD type;
    std::string data;
    Reader reader;
    uint32_t code;
    std::string expected;  // the variable afterwards, as text
  };
  // Seven in 4-byte DWORD form, reused to give a bool a nonzero value other than 1 and to plant
  // wrong types.
  const std::string seven("\x07\x00\x00\x00", 4);
  // Reads check only the stored type: extra bytes are ignored, nonzero bools read as 1, a string
  // without its zero still reads, REG_EXPAND_SZ is refused, and fewer than 4 bytes for a DWORD is
  // ERROR_INVALID_DATA.
  const Case cases[] = {
      {"dword", REG_DWORD, std::string("\x34\x12\x00\x00", 4), kDword, 0, "4660"},
      {"dword of eight bytes takes four", REG_DWORD, std::string("\x01\x00\x00\x00\x09\x09\x09\x09", 8), kDword,
       0, "1"},
      {"int all ones", REG_DWORD, std::string("\xFF\xFF\xFF\xFF", 4), kInt, 0, "-1"},
      {"bool 7 is 1", REG_DWORD, seven, kBool, 0, "1"},
      {"bool 0", REG_DWORD, std::string(4, '\0'), kBool, 0, "0"},
      {"string", REG_SZ, std::string("abc\0", 4), kString, 0, "abc"},
      {"string without its zero", REG_SZ, "ab", kString, 0, "ab"},
      {"zero-length string", REG_SZ, "", kString, 0, ""},
      {"string for a dword", REG_SZ, std::string("12\0", 3), kDword, ERROR_INVALID_DATATYPE, "default"},
      {"string for a bool", REG_SZ, std::string("1\0", 2), kBool, ERROR_INVALID_DATATYPE, "default"},
      {"binary for an int", REG_BINARY, seven, kInt, ERROR_INVALID_DATATYPE, "default"},
      {"dword for a string", REG_DWORD, seven, kString, ERROR_INVALID_DATATYPE, "default"},
      {"expandable string for a string", REG_EXPAND_SZ, std::string("x\0", 2), kString, ERROR_INVALID_DATATYPE,
       "default"},
      {"zero-length dword", REG_DWORD, "", kDword, ERROR_INVALID_DATA, "default"},
      {"two-byte dword", REG_DWORD, std::string("\x05\x00", 2), kInt, ERROR_INVALID_DATA, "default"},
      {"zero-length bool", REG_DWORD, "", kBool, ERROR_INVALID_DATA, "default"},
  };
  OpenTestSection();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantValue(RestavoKey("G\\S"), "v", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    // Defaults that no planted value produces, so "unchanged" is visible.
    uint32_t dword = 424242;
    int32_t integer = 424242;
    uint8_t flag = 2;
    std::string text = "default";
    uint32_t code = 0;
    std::string actual;
    // Each reader turns its variable into text, with "default" standing for the untouched
    // sentinel.
    switch (c.reader) {
      case kDword:
        code = m_storage.ReadDword("v", dword);
        actual = dword == 424242 ? "default" : std::to_string(dword);
        break;
      case kInt:
        code = m_storage.ReadInt("v", integer);
        actual = integer == 424242 ? "default" : std::to_string(integer);
        break;
      case kBool:
        code = m_storage.ReadBool("v", flag);
        actual = flag == 2 ? "default" : std::to_string(flag);
        break;
      case kString:
        code = m_storage.ReadString("v", text);
        actual = text;
        break;
    }
    EXPECT_EQ(c.code, code);
    EXPECT_EQ(c.expected, actual);
  }
}

// A missing value returns ERROR_FILE_NOT_FOUND from every read kind, and no output, count or size
// is written.
TEST_F(RegistryStorageTest, MissingValueReadsAsNotFoundAndKeepsDefaults) {
  OpenTestSection();
  uint32_t dword = 3;
  std::string text = "default";
  uint8_t buffer[2] = {7, 7};
  uint32_t read = 99;
  std::vector<uint8_t> raw(1, 5);
  uint32_t size = 99;
  EXPECT_EQ(static_cast<uint32_t>(ERROR_FILE_NOT_FOUND), m_storage.ReadDword("missing", dword));
  EXPECT_EQ(static_cast<uint32_t>(ERROR_FILE_NOT_FOUND), m_storage.ReadString("missing", text));
  EXPECT_EQ(static_cast<uint32_t>(ERROR_FILE_NOT_FOUND), m_storage.ReadBinary("missing", buffer, 2, read));
  EXPECT_EQ(static_cast<uint32_t>(ERROR_FILE_NOT_FOUND), m_storage.ReadRaw("missing", raw, size));
  EXPECT_EQ(3u, dword);
  EXPECT_EQ("default", text);
  EXPECT_EQ(7, buffer[0]);
  EXPECT_EQ(99u, read);
  EXPECT_EQ(99u, size);
}

// The value type is not checked here; ReadBinary copies at most the capacity and reports how many
// bytes it copied, while ReadRaw returns the whole value and its size.
TEST_F(RegistryStorageTest, BinaryReadsCopyAtMostTheCapacityRawReadsTheWhole) {
  OpenTestSection();
  const std::string stored("\x01\x02\x03\x04\x05\x06", 6);
  PlantValue(RestavoKey("G\\S"), "bin", REG_NONE, stored.data(), 6);  // any type will do

  uint8_t small[4] = {0, 0, 0, 0xAA};
  uint32_t read = 0;
  EXPECT_EQ(0u, m_storage.ReadBinary("bin", small, 3, read));
  EXPECT_EQ(3u, read);
  EXPECT_EQ(3, small[2]);
  EXPECT_EQ(0xAA, small[3]);  // nothing past the capacity

  uint8_t large[16] = {};
  EXPECT_EQ(0u, m_storage.ReadBinary("bin", large, sizeof(large), read));
  EXPECT_EQ(6u, read);
  EXPECT_EQ(6, large[5]);

  std::vector<uint8_t> raw;
  uint32_t size = 0;
  EXPECT_EQ(0u, m_storage.ReadRaw("bin", raw, size));
  EXPECT_EQ(6u, size);
  EXPECT_EQ(stored, std::string(raw.begin(), raw.end()));
}

TEST_F(RegistryStorageTest, AnOpenGroupOrSectionIsNotReopened) {
  OpenTestSection();
  // Remove the section behind the store's back: a reused handle now points at
  // a deleted key, a reopened one would have recreated it.
  ASSERT_TRUE(test::DeleteTree(HKEY_CURRENT_USER, RestavoKey("G\\S")));
  ASSERT_EQ(0u, m_storage.OpenGroup("\\G"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  // The write goes through the reused handle to the deleted key, so it fails and nothing is
  // recreated.
  EXPECT_NE(0u, m_storage.WriteDword("v", 1));
  EXPECT_FALSE(test::KeyExists(RestavoKey("G\\S")));

  // Asking for another section and back opens it anew.
  ASSERT_EQ(0u, m_storage.OpenSection("Other"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  EXPECT_EQ(0u, m_storage.WriteDword("v", 1));
  EXPECT_TRUE(ReadStored(RestavoKey("G\\S"), "v").found);

  // The same for the group.
  ASSERT_TRUE(test::DeleteTree(HKEY_CURRENT_USER, RestavoKey("G")));
  ASSERT_EQ(0u, m_storage.OpenGroup("\\G"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  EXPECT_NE(0u, m_storage.WriteDword("v", 2));
  // Switching the group to \H and back forces \G, and then S, to open anew.
  ASSERT_EQ(0u, m_storage.OpenGroup("\\H"));
  ASSERT_EQ(0u, m_storage.OpenGroup("\\G"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  EXPECT_EQ(0u, m_storage.WriteDword("v", 2));
  EXPECT_EQ(2u, ReadStored(RestavoKey("G\\S"), "v").Dword());
}

// Opening a new group drops the open section, so the same section name then opens under the new
// group.
TEST_F(RegistryStorageTest, ChangingTheGroupForgetsTheSection) {
  ASSERT_EQ(0u, m_storage.OpenRoot(kSettingsRootPath));
  ASSERT_EQ(0u, m_storage.OpenGroup("\\A"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  ASSERT_EQ(0u, m_storage.WriteDword("v", 1));
  // Same section name in another group: a different key.
  ASSERT_EQ(0u, m_storage.OpenGroup("\\B"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  ASSERT_EQ(0u, m_storage.WriteDword("v", 2));
  EXPECT_EQ(1u, ReadStored(RestavoKey("A\\S"), "v").Dword());
  EXPECT_EQ(2u, ReadStored(RestavoKey("B\\S"), "v").Dword());
}

// A new root drops both group and section, so writes fail with kErrSettings until both are opened
// again.
TEST_F(RegistryStorageTest, ReopeningTheRootStartsOver) {
  OpenTestSection();
  ASSERT_EQ(0u, m_storage.OpenRoot("HKEY_CURRENT_USER\\Software\\Velmark\\Other"));
  // The old section is gone with the old root.
  EXPECT_EQ(kErrSettings, m_storage.WriteDword("v", 1));
  ASSERT_EQ(0u, m_storage.OpenGroup("\\G"));
  ASSERT_EQ(0u, m_storage.OpenSection("S"));
  ASSERT_EQ(0u, m_storage.WriteDword("v", 3));
  EXPECT_EQ(3u, ReadStored("Software\\Velmark\\Other\\G\\S", "v").Dword());
  EXPECT_FALSE(ReadStored(RestavoKey("G\\S"), "v").found);
}

TEST_F(RegistryStorageTest, DeleteKeyRemovesTheWholeSubtree) {
  OpenTestSection();
  PlantKey(RestavoKey("G\\S\\T\\U\\V"));
  PlantKey(RestavoKey("G\\S\\T\\W"));
  PlantDword(RestavoKey("G\\S\\T\\U"), "v", 1);
  PlantKey(RestavoKey("G\\S\\Keep"));

  // T's nested keys and values go with it, while its sibling Keep stays.
  EXPECT_EQ(0u, m_storage.DeleteKey("T"));
  EXPECT_FALSE(test::KeyExists(RestavoKey("G\\S\\T")));
  EXPECT_TRUE(test::KeyExists(RestavoKey("G\\S\\Keep")));

  // Deleting a key that no longer exists returns kErrSettings.
  EXPECT_EQ(kErrSettings, m_storage.DeleteKey("T"));
  // An empty name would be the section itself.
  EXPECT_EQ(kErrSettings, m_storage.DeleteKey(""));
  EXPECT_TRUE(test::KeyExists(RestavoKey("G\\S\\Keep")));
}

TEST_F(RegistryStorageTest, DeleteValueRemovesOnlyThatValue) {
  OpenTestSection();
  PlantString(RestavoKey("G\\S"), "a", "1");
  PlantString(RestavoKey("G\\S"), "b", "2");
  EXPECT_EQ(0u, m_storage.DeleteValue("a"));
  EXPECT_FALSE(ReadStored(RestavoKey("G\\S"), "a").found);
  EXPECT_TRUE(ReadStored(RestavoKey("G\\S"), "b").found);
  // A second delete of the same value finds nothing and returns kErrSettings.
  EXPECT_EQ(kErrSettings, m_storage.DeleteValue("a"));
}

}  // namespace
}  // namespace restavo
