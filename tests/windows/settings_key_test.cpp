// CSettingsKey: entries bound to variables, whole and single transfers, and
// which lock each takes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/result_codes.h"
#include "settings/registry_storage.h"
#include "settings/settings_key.h"
#include "settings_registry_test.h"

namespace restavo {
namespace {

using test::ReadStored;
using test::RestavoKey;

// Writes one DWORD "count" holding how often it was saved; loads it back.
class CCountingObject : public CSettingsObject {
 public:
  // Counts every call, save or load, so a test can tell that its object entry was exchanged; it
  // always uses the value name "count", never the entry's own name.
  uint32_t Exchange(bool save, CSettingsStorage& storage) override {
    ++m_exchanges;
    if (save) return storage.WriteDword("count", m_count);
    return storage.ReadDword("count", m_count);
  }
  uint32_t m_count = 0;
  int m_exchanges = 0;
};

// Exposes the entry map and AddEntry, so tests can inspect what registration produced and add
// entries after Attach.
class CProbeKey : public CSettingsKey {
 public:
  int32_t m_int = 0;
  uint32_t m_dword = 0;
  std::string m_text;
  uint8_t m_flag = 0;
  CCountingObject m_object;
  int32_t m_unregistered = 0;
  int32_t m_oddKind = 0;
  int32_t m_nameless = 0;

  bool m_withOddEntries = false;

  // The map is keyed by the variable's address, so a second AddEntry for the same variable
  // replaces the first rather than adding one.
  const std::map<const void*, CSettingsEntry>& Entries() const { return m_entries; }
  using CSettingsKey::AddEntry;

 protected:
  // Each variable is set to its default just before it is registered; the Attach tests show these
  // defaults being restored on every Attach, so any value the key held is lost.
  uint32_t RegisterEntries() override {
    m_int = -7;
    AddEntry(SettingInt, &m_int, "Numbers", "int");
    m_dword = 7;
    AddEntry(SettingDword, &m_dword, "Numbers", "dword");
    m_text = "text";
    AddEntry(SettingString, &m_text, "Words", "text");
    m_flag = 1;
    AddEntry(SettingBool, &m_flag, "Words", "flag");
    // Only m_count is reset here; m_exchanges keeps counting across repeated Attach calls.
    m_object.m_count = 0;
    AddEntry(SettingObject, static_cast<CSettingsObject*>(&m_object), "Object", "object");
    // Set only by the odd-entries test before Attach: one entry has a kind cast from a plain
    // number, which transfers nothing, and one has an empty value name, which fails with
    // kErrSettings.
    if (m_withOddEntries) {
      AddEntry(static_cast<SettingKind>(4), &m_oddKind, "Odd", "odd");
      AddEntry(SettingInt, &m_nameless, "Odd", "");
    }
    return 0;
  }
};

// Records the calls a transfer makes, succeeding at each.
class CRecordingStorage : public CSettingsStorage {
 public:
  // Each call is logged in order as its name, followed by the value or path name where there is
  // one.
  std::vector<std::string> m_calls;

  uint32_t OpenRoot(const std::string& path) override { return Record("OpenRoot " + path); }
  uint32_t OpenGroup(const std::string& path) override { return Record("OpenGroup " + path); }
  uint32_t OpenSection(const std::string& path) override { return Record("OpenSection " + path); }
  uint32_t WriteBinary(const char* name, const void*, uint32_t) override { return Record("WriteBinary", name); }
  uint32_t WriteString(const char* name, const std::string&) override { return Record("WriteString", name); }
  uint32_t WriteDword(const char* name, uint32_t) override { return Record("WriteDword", name); }
  uint32_t WriteBool(const char* name, uint8_t) override { return Record("WriteBool", name); }
  uint32_t WriteInt(const char* name, int32_t) override { return Record("WriteInt", name); }
  uint32_t ReadRaw(const char* name, std::vector<uint8_t>&, uint32_t&) override { return Record("ReadRaw", name); }
  uint32_t ReadBinary(const char* name, void*, uint32_t, uint32_t&) override { return Record("ReadBinary", name); }
  uint32_t ReadString(const char* name, std::string&) override { return Record("ReadString", name); }
  uint32_t ReadDword(const char* name, uint32_t&) override { return Record("ReadDword", name); }
  uint32_t ReadBool(const char* name, uint8_t&) override { return Record("ReadBool", name); }
  uint32_t ReadInt(const char* name, int32_t&) override { return Record("ReadInt", name); }
  uint32_t DeleteKey(const char* name) override { return Record("DeleteKey", name); }
  uint32_t DeleteValue(const char* name) override { return Record("DeleteValue", name); }
  void Lock() override { Record("Lock"); }
  void Unlock() override { Record("Unlock"); }

 private:
  // Every call returns 0, so a transfer never stops early and visits all of its entries.
  uint32_t Record(const std::string& call, const char* name = nullptr) {
    m_calls.push_back(name != nullptr ? call + " " + name : call);
    return 0;
  }
};

class SettingsKeyTest : public test::SettingsRegistryTest {
 protected:
  // Only the root is opened here; the key opens its own group and section, and the recorded calls
  // never include OpenRoot, so the root must already be open.
  void SetUp() override {
    test::SettingsRegistryTest::SetUp();
    ASSERT_EQ(0u, m_storage.OpenRoot(kSettingsRootPath));
  }
  CRegistryStorage m_storage;
};

// Before Attach there are no entries, so TransferAll returns 0 and touches nothing, whether it
// gets a storage argument or falls back to m_storage; the recorder below shows it does not even
// take the lock.
TEST_F(SettingsKeyTest, TransferAllBeforeAttachTouchesNothing) {
  CProbeKey key;
  key.m_int = 99;
  // m_storage is the fallback for calls that pass no storage, as the second TransferAll below
  // relies on.
  key.m_storage = &m_storage;
  EXPECT_EQ(0u, key.TransferAll(true, &m_storage));
  EXPECT_EQ(0u, key.TransferAll(false));
  EXPECT_EQ(99, key.m_int);
  EXPECT_TRUE(key.Entries().empty());
  EXPECT_EQ(0, test::ValueCount(RestavoKey()));
  EXPECT_FALSE(test::KeyExists(RestavoKey("Numbers")));

  CRecordingStorage recorder;
  EXPECT_EQ(0u, key.TransferAll(true, &recorder));
  EXPECT_TRUE(recorder.m_calls.empty());
}

// Attached, but with no storage passed and m_storage unset: the call still returns 0 and no key is
// created.
TEST_F(SettingsKeyTest, TransferAllWithoutAnyStorageDoesNothing) {
  CProbeKey key;
  key.Attach("\\Probe");
  EXPECT_EQ(0u, key.TransferAll(true));
  EXPECT_FALSE(test::KeyExists(RestavoKey("Probe")));
}

TEST_F(SettingsKeyTest, AttachSetsDefaultsAndAgainResetsThem) {
  CProbeKey key;
  key.m_int = 5;
  EXPECT_EQ(0u, key.Attach("\\Probe"));
  EXPECT_EQ(-7, key.m_int);
  EXPECT_EQ("text", key.m_text);
  EXPECT_EQ("\\Probe", key.Path());
  // Four plain entries and one object entry make five.
  EXPECT_EQ(5u, key.Entries().size());

  key.m_int = 5;
  key.m_text = "changed";
  // No path keeps the one given before.
  EXPECT_EQ(0u, key.Attach(nullptr));
  EXPECT_EQ(-7, key.m_int);
  EXPECT_EQ("text", key.m_text);
  EXPECT_EQ("\\Probe", key.Path());
  EXPECT_EQ(5u, key.Entries().size());
}

// Each entry goes to its own section under the key's path; the object's Exchange writes "count"
// into the "Object" section.
TEST_F(SettingsKeyTest, SavedValuesLandInTheirSectionsWithTheirTypes) {
  CProbeKey key;
  key.Attach("\\Probe");
  key.m_storage = &m_storage;
  key.m_int = -3;
  key.m_dword = 0x80000000u;
  key.m_text = "C:\\Out\\";
  key.m_flag = 0;
  key.m_object.m_count = 11;
  ASSERT_EQ(0u, key.TransferAll(true));

  struct Case {
    const char* section;
    const char* name;
    DWORD type;
    std::string data;
  };
  // Worked bytes: -3 is stored as FD FF FF FF and 0x80000000 as 00 00 00 80; the 7-character
  // string takes 8 bytes with its terminating zero; a bool is stored as a 4-byte DWORD.
  const Case cases[] = {
      {"Numbers", "int", REG_DWORD, std::string("\xFD\xFF\xFF\xFF", 4)},
      {"Numbers", "dword", REG_DWORD, std::string("\x00\x00\x00\x80", 4)},
      {"Words", "text", REG_SZ, std::string("C:\\Out\\\0", 8)},
      {"Words", "flag", REG_DWORD, std::string(4, '\0')},
      {"Object", "count", REG_DWORD, std::string("\x0B\x00\x00\x00", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::StoredValue stored = ReadStored(RestavoKey(std::string("Probe\\") + c.section), c.name);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(c.type, stored.type);
    EXPECT_EQ(c.data, stored.Text());
  }
  // An object entry's own name is not a value.
  EXPECT_FALSE(ReadStored(RestavoKey("Probe\\Object"), "object").found);

  // A second key reads everything back over its defaults.
  CProbeKey loaded;
  // Attach has just reset this key to its defaults, so each value that loads must overwrite a
  // default.
  loaded.Attach("\\Probe");
  loaded.m_storage = &m_storage;
  ASSERT_EQ(0u, loaded.TransferAll(false));
  EXPECT_EQ(-3, loaded.m_int);
  EXPECT_EQ(0x80000000u, loaded.m_dword);
  EXPECT_EQ("C:\\Out\\", loaded.m_text);
  EXPECT_EQ(0, loaded.m_flag);
  EXPECT_EQ(11u, loaded.m_object.m_count);
}

TEST_F(SettingsKeyTest, AFailingEntryDoesNotStopTheOthers) {
  // "int" has the wrong type, "dword" is missing; the rest load.
  test::PlantString(RestavoKey("Probe\\Numbers"), "int", "12");
  // "text", "flag" and "count" hold valid values that differ from the defaults, so a successful
  // load is visible.
  test::PlantString(RestavoKey("Probe\\Words"), "text", "stored");
  test::PlantDword(RestavoKey("Probe\\Words"), "flag", 0);
  test::PlantDword(RestavoKey("Probe\\Object"), "count", 4);

  CProbeKey key;
  key.Attach("\\Probe");
  key.m_storage = &m_storage;
  // Entries go in declaration order, so the missing "dword" fails last.
  EXPECT_EQ(static_cast<uint32_t>(ERROR_FILE_NOT_FOUND), key.TransferAll(false));
  // "int" keeps its default because a string is refused for it, and "dword" keeps its default
  // because it is missing; the result is the later missing-value code, not the earlier type error.
  EXPECT_EQ(-7, key.m_int);
  EXPECT_EQ(7u, key.m_dword);
  EXPECT_EQ("stored", key.m_text);
  EXPECT_EQ(0, key.m_flag);
  EXPECT_EQ(4u, key.m_object.m_count);
}

// TransferAll wraps the whole pass in Lock/Unlock; it opens the group once, but opens the section
// again before every entry, even when two entries share one.
TEST_F(SettingsKeyTest, TransferAllVisitsEntriesInDeclarationOrderUnderTheStorageLock) {
  CProbeKey key;
  key.Attach("\\Probe");
  CRecordingStorage recorder;
  // The storage is passed explicitly here, while m_storage stays unset.
  ASSERT_EQ(0u, key.TransferAll(false, &recorder));
  const std::vector<std::string> expected = {
      "Lock",                 "OpenGroup \\Probe",    "OpenSection Numbers", "ReadInt int",
      "OpenSection Numbers",  "ReadDword dword",      "OpenSection Words",   "ReadString text",
      "OpenSection Words",    "ReadBool flag",        "OpenSection Object",  "ReadDword count",
      "Unlock",
  };
  EXPECT_EQ(expected, recorder.m_calls);
}

// TransferOne still opens the group and the section, but no Lock or Unlock appears in the log.
TEST_F(SettingsKeyTest, TransferOneTakesNoStorageLock) {
  CProbeKey key;
  key.Attach("\\Probe");
  CRecordingStorage recorder;
  key.m_storage = &recorder;
  ASSERT_EQ(0u, key.TransferOne(true, &key.m_text));
  const std::vector<std::string> expected = {"OpenGroup \\Probe", "OpenSection Words", "WriteString text"};
  EXPECT_EQ(expected, recorder.m_calls);
}

// Only the named variable's value is written: the "Numbers" section ends up with exactly one
// value, and "Words" is never created.
TEST_F(SettingsKeyTest, TransferOneSavesOnlyItsVariable) {
  CProbeKey key;
  key.Attach("\\Probe");
  key.m_storage = &m_storage;
  key.m_dword = 1234;
  ASSERT_EQ(0u, key.TransferOne(true, &key.m_dword));
  EXPECT_EQ(1234u, ReadStored(RestavoKey("Probe\\Numbers"), "dword").Dword());
  EXPECT_EQ(1, test::ValueCount(RestavoKey("Probe\\Numbers")));
  EXPECT_FALSE(test::KeyExists(RestavoKey("Probe\\Words")));

  key.m_object.m_count = 6;
  ASSERT_EQ(0u, key.TransferOne(true, &key.m_object));
  EXPECT_EQ(6u, ReadStored(RestavoKey("Probe\\Object"), "count").Dword());

  // Loading puts back the 1234 saved above over the 0 just assigned.
  key.m_dword = 0;
  ASSERT_EQ(0u, key.TransferOne(false, &key.m_dword));
  EXPECT_EQ(1234u, key.m_dword);
}

// An address with no entry returns 0 in both directions and creates nothing; a null address is an
// error; with m_storage cleared, even a registered variable is skipped and 0 is returned.
TEST_F(SettingsKeyTest, TransferOneOfAnUnregisteredVariableTouchesNothing) {
  CProbeKey key;
  key.Attach("\\Probe");
  key.m_storage = &m_storage;
  key.m_unregistered = 5;
  EXPECT_EQ(0u, key.TransferOne(true, &key.m_unregistered));
  EXPECT_EQ(0u, key.TransferOne(false, &key.m_unregistered));
  EXPECT_EQ(5, key.m_unregistered);
  EXPECT_FALSE(test::KeyExists(RestavoKey("Probe")));

  EXPECT_EQ(kErrSettings, key.TransferOne(true, nullptr));
  key.m_storage = nullptr;
  EXPECT_EQ(0u, key.TransferOne(true, &key.m_int));
  EXPECT_FALSE(test::KeyExists(RestavoKey("Probe")));
}

// The odd-kind entry returns 0 and writes nothing, while the nameless one returns kErrSettings; in
// TransferAll that error becomes the result, yet the regular entries are still saved.
TEST_F(SettingsKeyTest, EntriesOfAnotherKindOrWithoutNameTransferNothing) {
  CProbeKey key;
  key.m_withOddEntries = true;
  key.Attach("\\Probe");
  key.m_storage = &m_storage;
  key.m_oddKind = 3;
  key.m_nameless = 4;
  EXPECT_EQ(0u, key.TransferOne(true, &key.m_oddKind));
  EXPECT_EQ(kErrSettings, key.TransferOne(true, &key.m_nameless));
  // The nameless entry's failure is the whole transfer's result; the others still go.
  EXPECT_EQ(kErrSettings, key.TransferAll(true));
  EXPECT_EQ(-7, static_cast<int32_t>(ReadStored(RestavoKey("Probe\\Numbers"), "int").Dword()));
  // Neither odd entry leaves a value in its section.
  EXPECT_EQ(0, test::ValueCount(RestavoKey("Probe\\Odd")));
}

// Re-adding m_dword under a new name keeps the count at five, and the value is saved under
// "renamed" only.
TEST_F(SettingsKeyTest, AddEntryForTheSameVariableReplacesIt) {
  CProbeKey key;
  key.Attach("\\Probe");
  key.AddEntry(SettingDword, &key.m_dword, "Numbers", "renamed");
  key.m_storage = &m_storage;
  EXPECT_EQ(5u, key.Entries().size());
  ASSERT_EQ(0u, key.TransferOne(true, &key.m_dword));
  EXPECT_TRUE(ReadStored(RestavoKey("Probe\\Numbers"), "renamed").found);
  EXPECT_FALSE(ReadStored(RestavoKey("Probe\\Numbers"), "dword").found);
}

}  // namespace
}  // namespace restavo
