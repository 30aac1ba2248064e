// Folder recovery over the tree, as the command line does it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "operations/recover_folder.h"
#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "core/output_test_volume.h"
#include "operations/recover_job.h"
#include "platform/memory/in_memory_tree.h"
#include "platform/output_fs.h"
#include "output/output_record.h"

namespace restavo {
namespace {

using test::Child;
using test::Exists;
using test::IsFolder;

// Builds a tree under "." holding live and deleted files, a folder with only a live file, a
// deleted empty folder, a deleted folder whose name contains "..\\..\\", and a folder whose name
// starts with "?"; each item's data is the id under which its CFolderEntry sits in m_folders.
class RecoverFolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh folder named after itself, so no test sees files left by another.
    m_dir = test::FreshDir(std::string("recover_tree_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The job reads its stop flag through this pointer, so it must be set before any Recover call.
    m_job.m_pStop = &m_stop;
    m_root = Add(kTreeRoot, ".", kImageFolder, 1);
    // The last argument marks the file deleted: a.txt (true) is expected in the output and
    // live.txt (false) is not.
    Folder(1)->AddFile(10, 100, 0, "a.txt", 1, 0, 0, 0, 0, 0, true);
    Folder(1)->AddFile(11, 110, 0, "live.txt", 1, 0, 0, 0, 0, 0, false);
    m_docs = Add(m_root, "Docs", kImageFolderWithDeleted, 2);
    m_sub = Add(m_docs, "Sub", kImageFolder, 3);
    Folder(3)->AddFile(12, 120, 0, "s.txt", 1, 0, 0, 0, 0, 0, true);
    // Empty holds only a live file, so recovery must not create a folder for it.
    const TreeItem empty = Add(m_root, "Empty", kImageFolder, 4);
    Folder(4)->AddFile(13, 130, 0, "kept.txt", 1, 0, 0, 0, 0, 0, false);
    (void)empty;
    Add(m_root, "Gone", kImageDeletedFolder, 5);
    m_hostile = Add(m_root, "..\\..\\evil", kImageDeletedFolder, 6);
    Folder(6)->AddFile(14, 140, 0, "e.txt", 1, 0, 0, 0, 0, 0, true);
    // "?ad" is a damaged name: on disk it becomes "_ad", or is skipped when the prompt answers so.
    Add(m_root, "?ad", kImageFolder, 7);
    Folder(7)->AddFile(15, 150, 0, "x.txt", 1, 0, 0, 0, 0, 0, true);
  }

  // Registers the folder under id and inserts an item carrying the same id as data, so item and
  // map entry stay paired.
  TreeItem Add(TreeItem parent, const char* text, int image, uint32_t id) {
    m_folders.Enter(id, new CFolderEntry(id, 0, 0));
    return m_tree.InsertItem(parent, kTreeLast, text, image, image, static_cast<intptr_t>(id));
  }
  CFolderEntry* Folder(uint32_t id) { return m_folders.Find(id); }

  bool Recover(TreeItem item, const std::string& base) {
    return RecoverFolder(m_tree, m_folders, item, base, &m_volume, false, &m_cancel, &m_job);
  }

  std::string m_dir;
  CInMemoryTree m_tree;
  CFolderMap m_folders;
  TreeItem m_root = 0, m_docs = 0, m_sub = 0, m_hostile = 0;
  test::CFakeVolume m_volume;
  StopFlag m_stop{false};
  CRecoverJob m_job;
  bool m_cancel = false;
  test::CScriptedPrompt m_prompt;
  // m_scope is declared after m_prompt, so it is built after it and destroyed first, and m_prompt
  // answers every prompt for the fixture's whole life.
  test::CPromptScope m_scope{&m_prompt};
};

TEST_F(RecoverFolderTreeTest, RootWritesDeletedFilesStraightIntoTheOutputFolder) {
  const std::string out = Child(m_dir, "out");
  // Recovering the root "." adds no folder for the root itself, so its files land straight in out.
  ASSERT_TRUE(Recover(m_root, out + "\\"));
  // The fake volume writes the file's second AddFile argument followed by ":x", giving "100:x" for
  // a.txt.
  EXPECT_EQ(test::ReadText(Child(out, "a.txt")), "100:x");
  EXPECT_FALSE(Exists(Child(out, "live.txt")));
  EXPECT_EQ(test::ReadText(Child(Child(Child(out, "Docs"), "Sub"), "s.txt")), "120:x");
  EXPECT_FALSE(Exists(Child(out, "Empty")));            // nothing deleted in it
  EXPECT_TRUE(IsFolder(Child(out, "Gone")));            // deleted: always made
  // The question mark is replaced by an underscore, so "?ad" is written as "_ad".
  EXPECT_EQ(test::ReadText(Child(Child(out, "_ad"), "x.txt")), "150:x");
  // A name that would climb out of the output folder stays inside it.
  EXPECT_EQ(test::ReadText(Child(Child(out, ".._.._evil"), "e.txt")), "140:x");
  // Nothing named evil appears beside the output folder.
  EXPECT_FALSE(Exists(Child(m_dir, "evil")));
  EXPECT_FALSE(m_cancel);
}

TEST_F(RecoverFolderTreeTest, AFolderGoesBelowTheBaseUnderItsOwnName) {
  // Sub goes directly below the base as m_dir\\Sub, not under Docs, and the volume is asked once,
  // for s.txt.
  ASSERT_TRUE(Recover(m_sub, m_dir + "\\"));
  EXPECT_EQ(test::ReadText(Child(Child(m_dir, "Sub"), "s.txt")), "120:x");
  EXPECT_EQ(m_volume.m_calls.size(), 1u);
}

TEST_F(RecoverFolderTreeTest, StopEndsTheWalk) {
  m_volume.m_stopAfterCall = true;  // stop while the root's first file is written
  // A stop still returns true; only m_cancel reports that the walk ended early.
  EXPECT_TRUE(Recover(m_root, m_dir + "\\"));
  EXPECT_TRUE(m_cancel);
  EXPECT_EQ(m_volume.m_calls.size(), 1u);
  // The stop came while writing a.txt, so Docs is never reached or created.
  EXPECT_FALSE(Exists(Child(m_dir, "Docs")));
}

// Skip all on one damaged folder name skips every later damaged name without
// asking, and recovers everything else.
TEST_F(RecoverFolderTreeTest, SkipAllSkipsDamagedNamesAndTheWalkGoesOn) {
  // One answer is enough: after Skip all, the later "?ad" is skipped without a prompt, as the list
  // of asked names shows.
  m_prompt.m_damagedAnswers.push_back({kDamagedNameSkipAll, ""});
  const std::string out = Child(m_dir, "out");
  EXPECT_TRUE(Recover(m_root, out + "\\"));
  EXPECT_FALSE(m_cancel);
  EXPECT_TRUE(m_job.m_skipDamagedNames);
  EXPECT_EQ(m_prompt.m_damagedAsked, std::vector<std::string>{"..\\..\\evil"});
  EXPECT_EQ(test::ReadText(Child(out, "a.txt")), "100:x");
  EXPECT_EQ(test::ReadText(Child(Child(Child(out, "Docs"), "Sub"), "s.txt")), "120:x");
  EXPECT_FALSE(Exists(Child(out, ".._.._evil")));
  EXPECT_FALSE(Exists(Child(out, "_ad")));
  EXPECT_FALSE(Exists(Child(out, "?ad")));
  // e.txt and x.txt: their folders' names were skipped.
  EXPECT_EQ(m_prompt.m_passedOverSkipped, 2u);
}

// A folder the run made that none of its files ended up in is removed again;
// a deleted folder that never held a file is still made.
TEST_F(RecoverFolderTreeTest, AFolderLeftEmptyBySkippedFilesIsRemoved) {
  // Lost is deleted and holds only damaged file names, in itself and in its deleted child Inner.
  const TreeItem lost = Add(m_root, "Lost", kImageDeletedFolder, 8);
  Folder(8)->AddFile(16, 160, 0, "?ost.txt", 1, 0, 0, 0, 0, 0, true);
  Add(lost, "Inner", kImageDeletedFolder, 9);
  Folder(9)->AddFile(17, 170, 0, "?nner.txt", 1, 0, 0, 0, 0, 0, true);
  COutputRecord record;
  COutputRecordScope scope(&record);
  // Eight Skip answers exceed the four damaged names this tree can ask about, so every prompt gets
  // Skip.
  for (int i = 0; i < 8; ++i) m_prompt.m_damagedAnswers.push_back({kDamagedNameSkip, ""});
  const std::string out = Child(m_dir, "out");
  ASSERT_TRUE(Recover(m_root, out + "\\"));
  // The run created Lost and Inner but every file in them was skipped, so both are removed; Gone,
  // deleted and never given a file, stays.
  EXPECT_FALSE(Exists(Child(out, "Lost")));
  EXPECT_TRUE(IsFolder(Child(out, "Gone")));
  EXPECT_EQ(test::ReadText(Child(out, "a.txt")), "100:x");

  // A folder that was there before stays, empty or not.
  const std::string before = Child(m_dir, "before");
  ASSERT_TRUE(platform::CreateFolder(before.c_str()));
  ASSERT_TRUE(platform::CreateFolder(Child(before, "Lost").c_str()));
  // before\\Lost existed before this run, so it is kept although no file goes into it.
  ASSERT_TRUE(Recover(lost, before + "\\"));
  EXPECT_TRUE(IsFolder(Child(before, "Lost")));
}

// Paths leave out the root "." and end each folder with a backslash, and a damaged name is
// sanitized exactly as on disk, so "..\\..\\evil" yields ".._.._evil\\".
TEST_F(RecoverFolderTreeTest, ItemPathsLeaveOutTheRootAndKeepNamesInside) {
  struct Case {
    TreeItem item;
    const char* path;
  } cases[] = {{m_root, ""}, {m_docs, "Docs\\"}, {m_sub, "Docs\\Sub\\"}, {m_hostile, ".._.._evil\\"}};
  for (const Case& c : cases) EXPECT_EQ(GetItemPath(m_tree, c.item), c.path);
}

}  // namespace
}  // namespace restavo
