// The list layout record stored as plain values in its section: a round
// trip, and the stored layouts it must refuse or patch up.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/registry_storage.h"
#include "settings_registry_test.h"
#include "ui/cool_list_state.h"

namespace restavo {
namespace {

using test::ReadStored;
using test::RestavoKey;

// The key path the fixture opens as its section, handed to the test helpers that plant and read
// values directly.
const std::string kSection = RestavoKey("GUI\\FLC");

class ListStateTest : public test::SettingsRegistryTest {
 protected:
  // Exchange reads and writes in whatever section is open, so the fixture opens group \GUI and
  // section FLC before each test.
  void SetUp() override {
    test::SettingsRegistryTest::SetUp();
    ASSERT_EQ(0u, m_storage.OpenRoot(kSettingsRootPath));
    ASSERT_EQ(0u, m_storage.OpenGroup("\\GUI"));
    ASSERT_EQ(0u, m_storage.OpenSection("FLC"));
  }

  // Four columns, the third hidden, sorted ascending by column 2, the header
  // dragged into the order 2, 0, 1.
  static CCoolListState SampleLayout() {
    CCoolListState state;
    state.m_viewType = 1;
    state.m_columnCount = 4;
    // Each column is {width, visible, sub-item}; the stored names width0, vis2 and subi3 below
    // match those three fields.
    state.m_columns = {{200, 1, 0}, {80, 1, 1}, {120, 0, 2}, {90, 1, 3}};
    state.m_sortColumn = 2;
    // A sort order of -1 is stored as the DWORD 0xFFFFFFFF and reads back as -1.
    state.m_sortOrder = -1;
    state.m_headerOrder[0] = 2;
    state.m_headerOrder[1] = 0;
    state.m_headerOrder[2] = 1;
    return state;
  }

  // The return code goes into m_loadCode, so tests can check it apart from the loaded record.
  CCoolListState Load() {
    CCoolListState state;
    m_loadCode = state.Exchange(false, m_storage);
    return state;
  }

  CRegistryStorage m_storage;
  uint32_t m_loadCode = 0;
};

TEST_F(ListStateTest, ANewRecordHoldsReportViewAndNoColumns) {
  const CCoolListState state;
  EXPECT_EQ(1u, state.m_viewType);
  EXPECT_EQ(0, state.m_columnCount);
  EXPECT_TRUE(state.m_columns.empty());
  EXPECT_EQ(0, state.m_sortColumn);
  EXPECT_EQ(1, state.m_sortOrder);
}

TEST_F(ListStateTest, SavedLayoutIsStoredAsTypedValuesAndLoadsBack) {
  CCoolListState saved = SampleLayout();
  ASSERT_EQ(0u, saved.Exchange(true, m_storage));

  struct Case {
    const char* name;
    DWORD type;
    uint32_t value;
  };
  // VS, CS, SC and SO hold the view, column count, sort column and sort order; each column's
  // values carry its index as a suffix.
  const Case cases[] = {
      {"VS", REG_DWORD, 1},        {"CS", REG_DWORD, 4},      {"SC", REG_DWORD, 2},
      {"SO", REG_DWORD, 0xFFFFFFFFu}, {"width0", REG_DWORD, 200}, {"vis2", REG_DWORD, 0},
      {"subi3", REG_DWORD, 3},     {"width3", REG_DWORD, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::StoredValue stored = ReadStored(kSection, c.name);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(c.type, stored.type);
    EXPECT_EQ(c.value, stored.Dword());
  }
  // The header order is a 256-byte binary value with 4 bytes per entry: entry 0 (2) sits at byte 0
  // and entry 2 (1) at byte 8.
  const test::StoredValue order = ReadStored(kSection, "OA");
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), order.type);
  ASSERT_EQ(256u, order.data.size());
  EXPECT_EQ(2, order.data[0]);
  EXPECT_EQ(1, order.data[8]);
  // Only m_columnCount columns are written, so no index-4 values exist.
  EXPECT_FALSE(ReadStored(kSection, "width4").found);

  const CCoolListState loaded = Load();
  EXPECT_EQ(0u, m_loadCode);
  EXPECT_EQ(1u, loaded.m_viewType);
  ASSERT_EQ(4, loaded.m_columnCount);
  ASSERT_EQ(4u, loaded.m_columns.size());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(saved.m_columns[i].m_width, loaded.m_columns[i].m_width);
    EXPECT_EQ(saved.m_columns[i].m_visible, loaded.m_columns[i].m_visible);
    EXPECT_EQ(saved.m_columns[i].m_subItem, loaded.m_columns[i].m_subItem);
  }
  EXPECT_EQ(2, loaded.m_sortColumn);
  EXPECT_EQ(-1, loaded.m_sortOrder);
  for (int i = 0; i < CCoolListState::kMaxColumns; ++i) EXPECT_EQ(saved.m_headerOrder[i], loaded.m_headerOrder[i]);
}

// Starting from a good stored layout, one change each; the record must then
// hold no usable layout.
TEST_F(ListStateTest, UnusableStoredLayoutsAreNotApplied) {
  // Each spoiled layout still loads with code 0, but it leaves m_columnCount at 0, so no layout is
  // applied.
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"column count 0", [] { test::PlantDword(kSection, "CS", 0); }},
      {"column count 65", [] { test::PlantDword(kSection, "CS", 65); }},
      {"negative column count", [] { test::PlantDword(kSection, "CS", 0xFFFFFFFFu); }},
      {"column count missing", [&] { m_storage.DeleteValue("CS"); }},
      {"column count of the wrong type", [] { test::PlantString(kSection, "CS", "4"); }},
      {"header order missing", [&] { m_storage.DeleteValue("OA"); }},
      {"header order too short",
       [] {
         // 255 bytes is one byte short of the 256 the header order needs.
         const std::vector<uint8_t> bytes(255, 0);
         test::PlantValue(kSection, "OA", REG_BINARY, bytes.data(), 255);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty tree and a freshly saved good layout, so only its one change
    // differs.
    test::DeleteVelmarkKey();
    ASSERT_EQ(0u, m_storage.OpenRoot(kSettingsRootPath));
    ASSERT_EQ(0u, m_storage.OpenGroup("\\GUI"));
    ASSERT_EQ(0u, m_storage.OpenSection("FLC"));
    ASSERT_EQ(0u, SampleLayout().Exchange(true, m_storage));
    c.spoil();
    const CCoolListState loaded = Load();
    EXPECT_EQ(0u, m_loadCode);
    EXPECT_EQ(0, loaded.m_columnCount);
  }
}

// Binary values are read as far as the buffer goes: a longer header order
// gives its first 256 bytes.
TEST_F(ListStateTest, ALongerHeaderOrderGivesItsFirst256Bytes) {
  ASSERT_EQ(0u, SampleLayout().Exchange(true, m_storage));
  // Bytes past 256 are 0xEE and must be ignored; within the first 256, each 4-byte slot holds its
  // own index in its low byte, so entry i loads as i.
  std::vector<uint8_t> bytes(300, 0xEE);
  for (size_t i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i % 4 == 0 ? i / 4 : 0);
  test::PlantValue(kSection, "OA", REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  const CCoolListState loaded = Load();
  EXPECT_EQ(0u, m_loadCode);
  ASSERT_EQ(4, loaded.m_columnCount);
  for (int i = 0; i < CCoolListState::kMaxColumns; ++i) EXPECT_EQ(i, loaded.m_headerOrder[i]) << i;
}

// Missing values take their presets: width 50, visible 1, sub-item 0; values that are still
// present load as saved.
TEST_F(ListStateTest, MissingColumnValuesLoadWithTheirPresets) {
  ASSERT_EQ(0u, SampleLayout().Exchange(true, m_storage));
  ASSERT_EQ(0u, m_storage.DeleteValue("width2"));
  ASSERT_EQ(0u, m_storage.DeleteValue("vis2"));
  ASSERT_EQ(0u, m_storage.DeleteValue("subi3"));
  const CCoolListState loaded = Load();
  ASSERT_EQ(4, loaded.m_columnCount);
  EXPECT_EQ(50, loaded.m_columns[2].m_width);
  EXPECT_EQ(1, loaded.m_columns[2].m_visible);
  EXPECT_EQ(2, loaded.m_columns[2].m_subItem);
  EXPECT_EQ(0, loaded.m_columns[3].m_subItem);
  EXPECT_EQ(90, loaded.m_columns[3].m_width);
  EXPECT_EQ(80, loaded.m_columns[1].m_width);
}

TEST_F(ListStateTest, OnlyTheLowTwoBitsOfTheViewTypeCount) {
  ASSERT_EQ(0u, SampleLayout().Exchange(true, m_storage));
  // 0x12345677 & 3 = 3, so only the low two bits reach m_viewType.
  test::PlantDword(kSection, "VS", 0x12345677u);
  EXPECT_EQ(3u, Load().m_viewType);
}

// CS is saved as 4, but only the two columns held get values; on loading, columns 2 and 3 fall
// back to the preset width of 50.
TEST_F(ListStateTest, ACountBeyondTheEntriesHeldSavesOnlyThoseEntries) {
  CCoolListState state = SampleLayout();
  state.m_columns.resize(2);
  ASSERT_EQ(0u, state.Exchange(true, m_storage));
  EXPECT_EQ(4u, ReadStored(kSection, "CS").Dword());
  EXPECT_TRUE(ReadStored(kSection, "width1").found);
  EXPECT_FALSE(ReadStored(kSection, "width2").found);
  const CCoolListState loaded = Load();
  ASSERT_EQ(4, loaded.m_columnCount);
  EXPECT_EQ(50, loaded.m_columns[3].m_width);
}

}  // namespace
}  // namespace restavo
