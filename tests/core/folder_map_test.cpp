/*
 * Tests CFolderMap's ownership rules and its ordering. Records are entered by identifier, found,
 * removed and cleared, and Entries returns them in unsigned identifier order. A counting subclass
 * records each destruction, so the tests can see that removing or overwriting a record detaches it
 * without deleting it, and that clearing deletes each record once.
 */
#include "catalogue/folder_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "catalogue/folder_entry.h"

namespace restavo {
namespace {

// Counts destructions so ownership mistakes show.
class CCountedFolder : public CFolderEntry {
 public:
  CCountedFolder(uint32_t id, int* destroyed) : CFolderEntry(id, id, 0), m_destroyed(destroyed) {}
  // Bumps the caller's counter, which shows when the map deletes a record.
  ~CCountedFolder() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST(FolderMapTest, EntersLooksUpRemovesAndClearsInUnsignedOrder) {
  int destroyed = 0;
  CFolderMap map;
  // Entered first but listed last: the order is by unsigned value, so this identifier sorts after
  // 1 and 2.
  map.Enter(0xFFFFFFF0u, new CCountedFolder(0xFFFFFFF0u, &destroyed));
  map.Enter(2, new CCountedFolder(2, &destroyed));
  map.Enter(1, new CCountedFolder(1, &destroyed));
  EXPECT_EQ(map.Size(), 3u);
  ASSERT_NE(map.Find(2), nullptr);
  EXPECT_EQ(map.Find(2)->m_id, 2u);
  EXPECT_EQ(map.Find(3), nullptr);

  const auto entries = map.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].first, 1u);
  EXPECT_EQ(entries[2].first, 0xFFFFFFF0u);

  CFolderEntry* removed = map.Find(2);
  map.Remove(2);
  map.Remove(99);  // absent: nothing happens
  EXPECT_EQ(map.Find(2), nullptr);
  EXPECT_EQ(removed->m_id, 2u);  // still alive for a reader that held it
  EXPECT_EQ(destroyed, 0);

  map.Clear();
  // Three deletions, including the record removed above: Remove only detaches it, and Clear still
  // deletes it.
  EXPECT_EQ(destroyed, 3);
  EXPECT_TRUE(map.IsEmpty());
}

TEST(FolderMapTest, OverwritingKeepsTheOldRecordAliveUntilClearAndDeletesEachOnce) {
  int destroyed = 0;
  {
    CFolderMap map;
    auto* first = new CCountedFolder(7, &destroyed);
    map.Enter(7, first);
    map.Enter(7, first);  // the same record again: no change
    auto* second = new CCountedFolder(7, &destroyed);
    map.Enter(7, second);
    EXPECT_EQ(map.Find(7), second);
    EXPECT_EQ(first->m_id, 7u);
    // The same record now sits under identifiers 7 and 8; the final count of two shows it is
    // deleted only once.
    map.Enter(8, second);  // one record under two identifiers
    map.Remove(7);
    EXPECT_EQ(destroyed, 0);
  }  // destruction clears
  EXPECT_EQ(destroyed, 2);
}

TEST(FolderMapTest, LookUpsWhileAWorkerEntersFolders) {
  CFolderMap map;
  std::atomic<bool> done(false);
  std::thread worker([&map, &done] {
    for (uint32_t id = 1; id <= 20000; ++id) map.Enter(id, new CFolderEntry(id, 0, 0));
    done = true;
  });
  uint32_t found = 0;
  while (!done) {
    // Every 997th identifier is looked up while the worker is still entering records; any record
    // found must carry its own identifier.
    for (uint32_t id = 1; id <= 20000; id += 997) {
      CFolderEntry* folder = map.Find(id);
      if (folder != nullptr) {
        EXPECT_EQ(folder->m_id, id);
        ++found;
      }
    }
  }
  worker.join();
  EXPECT_EQ(map.Size(), 20000u);
  map.Clear();
  (void)found;
}

}  // namespace
}  // namespace restavo
