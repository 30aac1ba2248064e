// The entry-set parser on hand-made sets: the checksum with the in-use bits
// set back, deleted sets as the Linux driver leaves them, and the damaged
// sets a scan must survive (cut off, bad counts, bad name lengths).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "exfat/exfat_entry_set.h"

namespace restavo {
namespace {

constexpr size_t kEntry = kExfatEntrySize;

// A File entry, its stream and the name entries of `name`, with the
// checksum the live set carries.
std::vector<uint8_t> MakeSet(const std::u16string& name, uint8_t secondaryExtra = 0) {
  // Name entries round up at 15 UTF-16 units each: kName's 20 units take 2 entries, and "a.txt"
  // takes 1.
  const size_t nameEntries = (name.size() + 14) / 15;
  // Layout is the File entry, the Stream Extension, the name entries, then `secondaryExtra` vendor
  // entries, all zero-filled before the fields are set.
  std::vector<uint8_t> set((2 + nameEntries + secondaryExtra) * kEntry, 0);
  set[0] = kExfatTypeFile;
  // The secondary count leaves out the File entry itself: for kName it is 1 + 2 + 0 = 3, and the
  // parser reports 4 entries.
  set[1] = static_cast<uint8_t>(1 + nameEntries + secondaryExtra);
  set[4] = 0x20;  // archive
  set[8] = 0x21;  // a time stamp
  uint8_t* stream = &set[kEntry];
  stream[0] = kExfatTypeStream;
  stream[1] = 0x03;  // allocation possible, NoFatChain
  // Name length is counted in UTF-16 units, not in name entries.
  stream[3] = static_cast<uint8_t>(name.size());
  stream[8] = 0x10;   // valid data length 0x1010
  stream[9] = 0x10;
  stream[20] = 7;     // first cluster
  stream[24] = 0x00;  // data length 0x2000
  stream[25] = 0x20;
  for (size_t i = 0; i < name.size(); ++i) {
    // Unit i goes to name entry 2 + i / 15 at byte 2 + 2 * (i % 15), low byte first: unit 17 lands
    // in entry 3 at bytes 6 and 7.
    uint8_t* entry = &set[(2 + i / 15) * kEntry];
    entry[0] = kExfatTypeName;
    entry[2 + 2 * (i % 15)] = static_cast<uint8_t>(name[i]);
    entry[3 + 2 * (i % 15)] = static_cast<uint8_t>(name[i] >> 8);
  }
  for (size_t i = 0; i < secondaryExtra; ++i) set[(2 + nameEntries + i) * kEntry] = 0xE0;  // vendor extension
  // The checksum covers all 1 + secondary-count entries and is taken while bytes 2 and 3 are still
  // zero and every in-use bit is as written.
  const uint16_t checksum = ExfatSetChecksum(set.data(), set[1] + 1u);
  set[2] = static_cast<uint8_t>(checksum);
  set[3] = static_cast<uint8_t>(checksum >> 8);
  return set;
}

// Clears bit 7 of each entry's type byte and leaves the stored checksum as it is, so a set deleted
// this way must still check out.
void ClearInUseBits(std::vector<uint8_t>* set) {
  for (size_t at = 0; at < set->size(); at += kEntry) (*set)[at] &= 0x7F;
}

// Twenty units fill one name entry of 15 and part of a second, which gives a four-entry set.
const std::u16string kName = u"twenty characters.ab";  // 20 units: two name entries

TEST(ExfatEntrySetTest, LiveSetGivesItsFields) {
  const std::vector<uint8_t> bytes = MakeSet(kName);
  ExfatEntrySet set;
  ASSERT_TRUE(ParseExfatEntrySet(bytes.data(), bytes.size() / kEntry, 0, &set));
  EXPECT_FALSE(set.deleted);
  EXPECT_TRUE(set.checksumOk);
  EXPECT_EQ(set.entryCount, 4u);
  EXPECT_TRUE(set.noFatChain);
  EXPECT_EQ(set.firstCluster, 7u);
  EXPECT_EQ(set.validDataLength, 0x1010u);
  EXPECT_EQ(set.dataLength, 0x2000u);
  EXPECT_EQ(std::u16string(set.name.begin(), set.name.end()), kName);
  EXPECT_FALSE(set.IsDirectory());
}

struct DamageCase {
  const char* what;
  std::function<void(std::vector<uint8_t>*)> damage;
  // Setting this to 3 on kName's four entries drops the last name entry.
  size_t keepEntries;  // of the buffer handed to the parser; 0: all
  bool parses;
  bool deleted;
  bool checksumOk;
};

TEST(ExfatEntrySetTest, DeletedAndDamagedSets) {
  const std::vector<DamageCase> cases = {
      {"deleted by clearing the in-use bits only", ClearInUseBits, 0, true, true, true},
      {"deleted with only the File entry's bit cleared", [](std::vector<uint8_t>* s) { (*s)[0] &= 0x7F; }, 0, true,
       true, true},
      {"checksum wrong", [](std::vector<uint8_t>* s) { (*s)[2] ^= 1; }, 0, true, false, false},
      {"a name character changed after the checksum", [](std::vector<uint8_t>* s) { (*s)[2 * kEntry + 2] ^= 1; }, 0,
       true, false, false},
      {"secondary count past the buffer", [](std::vector<uint8_t>* s) { (*s)[1] = 9; }, 0, true, false, false},
      {"name length past the name entries", [](std::vector<uint8_t>* s) { (*s)[kEntry + 3] = 40; }, 0, false, false,
       false},
      {"name entries cut off by the buffer's end", nullptr, 3, false, false, false},
      {"secondary count too small for the name", [](std::vector<uint8_t>* s) { (*s)[1] = 2; }, 0, false, false,
       false},
      {"secondary count of zero", [](std::vector<uint8_t>* s) { (*s)[1] = 0; }, 0, false, false, false},
      {"name length zero", [](std::vector<uint8_t>* s) { (*s)[kEntry + 3] = 0; }, 0, false, false, false},
      {"no stream after the File entry", [](std::vector<uint8_t>* s) { (*s)[kEntry] = kExfatTypeName; }, 0, false,
       false, false},
      {"live File entry with a deleted stream", [](std::vector<uint8_t>* s) { (*s)[kEntry] &= 0x7F; }, 0, false,
       false, false},
      {"a name entry of another type", [](std::vector<uint8_t>* s) { (*s)[3 * kEntry] = 0xA0; }, 0, false, false,
       false},
      {"only the File entry", nullptr, 1, false, false, false},
  };
  for (const DamageCase& c : cases) {
    std::vector<uint8_t> bytes = MakeSet(kName);
    // A null damage means the case only shortens the buffer through keepEntries.
    if (c.damage) c.damage(&bytes);
    const size_t entries = c.keepEntries != 0 ? c.keepEntries : bytes.size() / kEntry;
    ExfatEntrySet set;
    const bool parsed = ParseExfatEntrySet(bytes.data(), entries, 0, &set);
    EXPECT_EQ(parsed, c.parses) << c.what;
    // Fields are checked only when both the parser and the case agree the set parses, since a
    // failed parse leaves nothing to compare.
    if (!parsed || !c.parses) continue;
    EXPECT_EQ(set.deleted, c.deleted) << c.what;
    EXPECT_EQ(set.checksumOk, c.checksumOk) << c.what;
    // A set that parses despite a bad checksum must still yield the whole 20-unit name.
    EXPECT_EQ(set.name.size(), kName.size()) << c.what;
  }
}

TEST(ExfatEntrySetTest, VendorSecondariesCountInTheChecksumAndTheSet) {
  // Two vendor entries plus one name entry give a secondary count of 4 and 5 entries in all, and
  // the checksum must cover the vendor entries too.
  const std::vector<uint8_t> bytes = MakeSet(u"a.txt", 2);
  ExfatEntrySet set;
  ASSERT_TRUE(ParseExfatEntrySet(bytes.data(), bytes.size() / kEntry, 0, &set));
  EXPECT_TRUE(set.checksumOk);
  EXPECT_EQ(set.entryCount, 5u);
}

TEST(ExfatEntrySetTest, OnlyFileEntriesStartASet) {
  std::vector<uint8_t> bytes = MakeSet(kName);
  ExfatEntrySet set;
  // Index 1 is the Stream Extension and index 4 is one past the last entry, so neither can start a
  // set.
  EXPECT_FALSE(ParseExfatEntrySet(bytes.data(), bytes.size() / kEntry, 1, &set));
  EXPECT_FALSE(ParseExfatEntrySet(bytes.data(), bytes.size() / kEntry, 4, &set));
  // A null buffer must be refused even though it claims 4 entries.
  EXPECT_FALSE(ParseExfatEntrySet(nullptr, 4, 0, &set));
}

}  // namespace
}  // namespace restavo
