// The program's two settings keys through start-up and exit, against the
// registry under HKCU\Software\Velmark\Restavo.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/application_settings.h"
#include "settings/registry_storage.h"
#include "settings_registry_test.h"

namespace restavo {
namespace {

using test::ReadStored;
using test::RestavoKey;

// The output folder expected after a first start, and whenever the stored folder is empty or not a
// string.
const char kDefaultFolder[] = "C:\\Recovered Files\\";

class ApplicationSettingsTest : public test::SettingsRegistryTest {
 protected:
  // Start-up, then what the frame's destruction and the application's exit save.
  static void StartAndExit(CRegistryStorage& storage) {
    LoadApplicationSettings(storage);
    g_guiSettings.TransferAll(true);
    g_appSettings.TransferAll(true);
  }
};

TEST_F(ApplicationSettingsTest, FirstStartStoresTheOutputFolderAtOnceAndTheRestAtExit) {
  CRegistryStorage storage;
  // With no key stored yet, loading returns 0 and the members keep their defaults.
  EXPECT_EQ(0u, LoadApplicationSettings(storage));
  EXPECT_EQ(kDefaultFolder, g_appSettings.m_strRecoverOutputFolder);

  // Before exit: the output folder alone, though every section key exists.
  const test::StoredValue folder = ReadStored(RestavoKey("Settings\\Options"), "strRecoverOutputFolder");
  ASSERT_TRUE(folder.found);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), folder.type);
  // REG_SZ data as stored includes the terminating NUL, so the expected text ends in one.
  EXPECT_EQ(std::string(kDefaultFolder) + '\0', folder.Text());
  EXPECT_EQ(1, test::ValueCount(RestavoKey("Settings\\Options")));
  for (const char* section : {"Settings\\Misc", "GUI\\MainWnd", "GUI\\MainSplitterWidth", "GUI\\FLC"}) {
    SCOPED_TRACE(section);
    EXPECT_EQ(0, test::ValueCount(RestavoKey(section)));
  }

  // The same two saves, in the same order, as StartAndExit.
  g_guiSettings.TransferAll(true);
  g_appSettings.TransferAll(true);

  struct Case {
    const char* section;
    const char* name;
    DWORD type;
    std::string data;
  };
  // REG_DWORD data is four little-endian bytes: one reads as 1, zero as 0.
  const std::string one("\x01\x00\x00\x00", 4);
  const std::string zero(4, '\0');
  // WPData is 44 zero bytes, the size of a WINDOWPLACEMENT; OA is 256 zero bytes.
  const Case cases[] = {
      {"Settings\\Options", "strRecoverOutputFolder", REG_SZ, std::string(kDefaultFolder) + '\0'},
      {"Settings\\Options", "bRecoverAlternativeStreams", REG_DWORD, one},
      {"Settings\\Options", "bRecoverEA", REG_DWORD, one},
      {"Settings\\Options", "bSaveDirectoryStructure", REG_DWORD, zero},
      {"Settings\\Misc", "bShowSplash", REG_DWORD, one},
      {"Settings\\Misc", "bShow", REG_DWORD, one},
      {"Settings\\Misc", "dwPos", REG_DWORD, zero},
      {"Settings\\Misc", "strLastSearchString", REG_SZ, std::string(1, '\0')},
      {"Settings\\Misc", "bSearchMatchFullName", REG_DWORD, zero},
      {"Settings\\Misc", "bSearchMatchCase", REG_DWORD, zero},
      {"GUI\\MainWnd", "WPData", REG_BINARY, std::string(44, '\0')},
      {"GUI\\MainSplitterWidth", "dwSplitterWidth", REG_DWORD, zero},
      {"GUI\\FLC", "VS", REG_DWORD, one},
      {"GUI\\FLC", "CS", REG_DWORD, zero},
      {"GUI\\FLC", "SC", REG_DWORD, zero},
      {"GUI\\FLC", "SO", REG_DWORD, one},
      {"GUI\\FLC", "OA", REG_BINARY, std::string(256, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::StoredValue stored = ReadStored(RestavoKey(c.section), c.name);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(c.type, stored.type);
    EXPECT_EQ(c.data, stored.Text());
  }
  // These counts equal the table's rows per section, so nothing beyond the table is stored there;
  // the Settings key and the root hold no values of their own.
  EXPECT_EQ(4, test::ValueCount(RestavoKey("Settings\\Options")));
  EXPECT_EQ(6, test::ValueCount(RestavoKey("Settings\\Misc")));
  EXPECT_EQ(1, test::ValueCount(RestavoKey("GUI\\MainWnd")));
  EXPECT_EQ(0, test::ValueCount(RestavoKey("Settings")));
  EXPECT_EQ(0, test::ValueCount(RestavoKey()));
}

// One planted value per case, then a start-up: what the member holds.
TEST_F(ApplicationSettingsTest, StoredValuesLoadOverTheDefaults) {
  struct Case {
    const char* what;
    const char* section;
    const char* name;
    DWORD type;
    std::string data;
    // Reads the member after loading, as text, so one table can mix bool, DWORD and string
    // members.
    std::function<std::string()> member;
    std::string expected;
  };
  auto options = [] { return &g_appSettings; };
  const std::string seven("\x07\x00\x00\x00", 4);
  // A nonzero DWORD loads as 1 (7 gives "1"); a value of the wrong type or zero length keeps the
  // default; D2 04 00 00 is 1234 and F0 00 00 00 is 240, little-endian.
  const Case cases[] = {
      {"bool stored as 0", "Settings\\Options", "bRecoverEA", REG_DWORD, std::string(4, '\0'),
       [&] { return std::to_string(options()->m_bRecoverEA); }, "0"},
      {"bool stored as 7", "Settings\\Options", "bSaveDirectoryStructure", REG_DWORD, seven,
       [&] { return std::to_string(options()->m_bSaveDirectoryStructure); }, "1"},
      {"bool of the wrong type", "Settings\\Options", "bRecoverAlternativeStreams", REG_SZ, std::string("0\0", 2),
       [&] { return std::to_string(options()->m_bRecoverAlternativeStreams); }, "1"},
      {"zero-length bool", "Settings\\Misc", "bShow", REG_DWORD, "",
       [&] { return std::to_string(options()->m_bShow); }, "1"},
      {"dword", "Settings\\Misc", "dwPos", REG_DWORD, std::string("\xD2\x04\x00\x00", 4),
       [&] { return std::to_string(options()->m_dwPos); }, "1234"},
      {"dword of the wrong type", "Settings\\Misc", "dwPos", REG_BINARY, seven,
       [&] { return std::to_string(options()->m_dwPos); }, "0"},
      {"string", "Settings\\Misc", "strLastSearchString", REG_SZ, std::string("needle\0", 7),
       [&] { return options()->m_strLastSearchString; }, "needle"},
      {"output folder", "Settings\\Options", "strRecoverOutputFolder", REG_SZ, std::string("D:\\Out\\\0", 8),
       [&] { return options()->m_strRecoverOutputFolder; }, "D:\\Out\\"},
      {"empty output folder", "Settings\\Options", "strRecoverOutputFolder", REG_SZ, std::string(1, '\0'),
       [&] { return options()->m_strRecoverOutputFolder; }, kDefaultFolder},
      {"output folder of the wrong type", "Settings\\Options", "strRecoverOutputFolder", REG_DWORD, seven,
       [&] { return options()->m_strRecoverOutputFolder; }, kDefaultFolder},
      {"splitter width", "GUI\\MainSplitterWidth", "dwSplitterWidth", REG_DWORD, std::string("\xF0\x00\x00\x00", 4),
       [] { return std::to_string(g_guiSettings.m_dwSplitterWidth); }, "240"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole key goes first, so each case starts from its one planted value alone.
    test::DeleteVelmarkKey();
    test::PlantValue(RestavoKey(c.section), c.name, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    CRegistryStorage storage;
    LoadApplicationSettings(storage);
    EXPECT_EQ(c.expected, c.member());
    // The storage is local to this iteration; both globals' m_storage is cleared before it goes
    // out of scope.
    g_appSettings.m_storage = nullptr;
    g_guiSettings.m_storage = nullptr;
  }
}

TEST_F(ApplicationSettingsTest, AStoredEmptyOutputFolderIsReplacedInTheRegistryAtOnce) {
  test::PlantString(RestavoKey("Settings\\Options"), "strRecoverOutputFolder", "");
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  // The replacement is already in the registry straight after loading, with no exit save.
  EXPECT_EQ(std::string(kDefaultFolder) + '\0',
            ReadStored(RestavoKey("Settings\\Options"), "strRecoverOutputFolder").Text());
}

TEST_F(ApplicationSettingsTest, LoadedValuesAreWrittenBackAtExit) {
  test::PlantDword(RestavoKey("Settings\\Options"), "bRecoverEA", 0);
  // 9 loads as true and comes back as 1, while the stored 0 for bRecoverEA survives rather than
  // turning into its default of 1.
  test::PlantDword(RestavoKey("Settings\\Misc"), "bShowSplash", 9);
  CRegistryStorage storage;
  StartAndExit(storage);
  EXPECT_EQ(0u, ReadStored(RestavoKey("Settings\\Options"), "bRecoverEA").Dword());
  EXPECT_EQ(1u, ReadStored(RestavoKey("Settings\\Misc"), "bShowSplash").Dword());
}

// The placement is read as the store reads binary values: what fits is
// copied, so only a value shorter than the record is refused.
TEST_F(ApplicationSettingsTest, APlacementOfFortyFourBytesOrMoreIsTaken) {
  struct Case {
    uint32_t size;
    bool taken;
  };
  // 40 bytes is short of the 44-byte record and 0 is empty, so both are refused; of 48 bytes the
  // first 44 are taken.
  const Case cases[] = {{40, false}, {44, true}, {48, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    test::DeleteVelmarkKey();
    std::vector<uint8_t> bytes(c.size);
    // Bytes count up from 1, so a taken value differs both from zeros and from the 0x5A fill.
    for (uint32_t i = 0; i < c.size; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    test::PlantValue(RestavoKey("GUI\\MainWnd"), "WPData", REG_BINARY, bytes.data(), c.size);

    // Something in the record beforehand, to see it cleared.
    std::memset(&g_guiSettings.m_placement.m_wp, 0x5A, sizeof(WINDOWPLACEMENT));
    CRegistryStorage storage;
    // The root, group and section are opened by hand, the key the value was planted under, so
    // Exchange touches the placement alone.
    ASSERT_EQ(0u, storage.OpenRoot(kSettingsRootPath));
    ASSERT_EQ(0u, storage.OpenGroup("\\GUI"));
    ASSERT_EQ(0u, storage.OpenSection("MainWnd"));
    g_guiSettings.m_placement.Exchange(false, storage);

    const uint8_t* record = reinterpret_cast<const uint8_t*>(&g_guiSettings.m_placement.m_wp);
    if (c.taken) {
      EXPECT_EQ(0, std::memcmp(record, bytes.data(), 44));
    } else {
      // A refused value leaves the record zeroed, not holding the 0x5A fill.
      EXPECT_EQ(std::vector<uint8_t>(44, 0), std::vector<uint8_t>(record, record + 44));
    }
  }
}

TEST_F(ApplicationSettingsTest, WindowLayoutSurvivesARestart) {
  {
    // The first start lives in this block, so its storage is gone before the second start loads.
    CRegistryStorage storage;
    LoadApplicationSettings(storage);
    CSectionLock lock(g_guiSettings.m_lock);
    WINDOWPLACEMENT& wp = g_guiSettings.m_placement.m_wp;
    wp.length = sizeof(WINDOWPLACEMENT);
    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.rcNormalPosition = {10, 20, 810, 620};
    g_guiSettings.m_dwSplitterWidth = 180;
    g_guiSettings.m_listState.m_columnCount = 2;
    // The second column is 60 wide and not visible; the reload checks exactly those two fields.
    g_guiSettings.m_listState.m_columns = {{150, 1, 0}, {60, 0, 1}};
    g_guiSettings.m_listState.m_headerOrder[0] = 0;
    // Only the GUI settings are saved, as they hold everything the reload checks.
    ASSERT_EQ(0u, g_guiSettings.TransferAll(true));
    g_guiSettings.m_storage = nullptr;
    g_appSettings.m_storage = nullptr;
  }
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  const WINDOWPLACEMENT& wp = g_guiSettings.m_placement.m_wp;
  EXPECT_EQ(sizeof(WINDOWPLACEMENT), wp.length);
  EXPECT_EQ(static_cast<UINT>(SW_SHOWMAXIMIZED), wp.showCmd);
  EXPECT_EQ(810, wp.rcNormalPosition.right);
  EXPECT_EQ(180u, g_guiSettings.m_dwSplitterWidth);
  ASSERT_EQ(2, g_guiSettings.m_listState.m_columnCount);
  EXPECT_EQ(60, g_guiSettings.m_listState.m_columns[1].m_width);
  EXPECT_EQ(0, g_guiSettings.m_listState.m_columns[1].m_visible);
}

TEST_F(ApplicationSettingsTest, ObjectMembersSaveOneByOne) {
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  g_guiSettings.m_listState.m_sortColumn = 3;
  // TransferOne saves the list state alone: SC holds 3 while WPData is still not stored.
  ASSERT_EQ(0u, g_guiSettings.TransferOne(true, &g_guiSettings.m_listState));
  EXPECT_EQ(3u, ReadStored(RestavoKey("GUI\\FLC"), "SC").Dword());
  EXPECT_FALSE(ReadStored(RestavoKey("GUI\\MainWnd"), "WPData").found);

  g_guiSettings.m_placement.m_wp.showCmd = SW_SHOWNORMAL;
  ASSERT_EQ(0u, g_guiSettings.TransferOne(true, &g_guiSettings.m_placement));
  // Saving the placement alone writes its full 44-byte record.
  EXPECT_EQ(44u, ReadStored(RestavoKey("GUI\\MainWnd"), "WPData").data.size());
}

}  // namespace
}  // namespace restavo
