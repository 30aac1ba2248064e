// The recovery run's walk over its targets: where each goes, what is
// reported of it, and where a stop ends the run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/folder_entry.h"
#include "catalogue/folder_map.h"
#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "core/output_test_volume.h"
#include "operations/recover_job.h"
#include "operations/recover_run.h"
#include "output/output_record.h"
#include "platform/memory/in_memory_tree.h"

namespace restavo {
namespace {

using test::Child;
using test::Exists;

// Keeps each TargetEnded call in arrival order: the index and outcome paired in m_ended, and the
// target's folder at the same position in m_folders.
class COutcomes : public CRecoverRunObserver {
 public:
  void TargetEnded(size_t index, TargetOutcome outcome, const std::string& folder) override {
    m_ended.push_back({index, outcome});
    m_folders.push_back(folder);
  }
  std::vector<std::pair<size_t, TargetOutcome>> m_ended;
  std::vector<std::string> m_folders;
};

// "." holds Docs, which holds the deleted file d.txt and the folder Sub with
// the deleted file s.txt.
class RecoverRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = test::FreshDir(std::string("recover_run_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_out = Child(m_dir, "out");
    // RunRecovery polls the stop flag through m_job, so the pointer must be set before any run.
    m_job.m_pStop = &m_stop;
    const TreeItem root = Add(kTreeRoot, ".", kImageFolder, 1);
    m_docs = Add(root, "Docs", kImageFolderWithDeleted, 2);
    m_folders.Find(2)->AddFile(20, 200, 0, "d.txt", 1, 0, 0, 0, 0, 0, true);
    m_sub = Add(m_docs, "Sub", kImageFolderWithDeleted, 3);
    m_folders.Find(3)->AddFile(30, 300, 0, "s.txt", 1, 0, 0, 0, 0, 0, true);
  }

  TreeItem Add(TreeItem parent, const char* text, int image, uint32_t id) {
    m_folders.Enter(id, new CFolderEntry(id, 0, 0));
    return m_tree.InsertItem(parent, kTreeLast, text, image, image, static_cast<intptr_t>(id));
  }

  // The folder Sub, then the file d.txt of Docs.
  std::vector<RecoverTarget> FolderThenFile() const {
    // A file target names the folder item, the folder id, the file id and the file name; the
    // folder id is looked up in m_folders, as the unknown id 99 below shows.
    return {RecoverTarget::Folder(m_sub), RecoverTarget::File(m_docs, 2, 20, "d.txt")};
  }

  void Run(const std::vector<RecoverTarget>& targets, bool keepStructure) {
    // Output records are collected only while a run is in progress; each Run installs a fresh
    // record.
    COutputRecord record;
    COutputRecordScope scope(&record);
    // The base path ends in a backslash, as every output folder passed here does.
    RunRecovery({&m_tree, &m_folders, nullptr}, &m_volume, m_job, m_out + "\\", keepStructure, targets, &m_outcomes);
  }

  std::string m_dir, m_out;
  CInMemoryTree m_tree;
  CFolderMap m_folders;
  TreeItem m_docs = 0, m_sub = 0;
  test::CFakeVolume m_volume;
  StopFlag m_stop{false};
  CRecoverJob m_job;
  COutcomes m_outcomes;
  test::CScriptedPrompt m_prompt;
  test::CPromptScope m_scope{&m_prompt};
};

TEST_F(RecoverRunTest, WithoutTheStructureEachTargetGoesIntoTheOutputFolder) {
  // Without the structure, the folder Sub is made under its own name in m_out and d.txt lands
  // directly in m_out; both report kRecovered with indexes in target order.
  Run(FolderThenFile(), false);
  EXPECT_EQ(test::ReadText(Child(Child(m_out, "Sub"), "s.txt")), "300:x");
  EXPECT_EQ(test::ReadText(Child(m_out, "d.txt")), "200:x");
  const std::vector<std::pair<size_t, TargetOutcome>> expected = {{0, TargetOutcome::kRecovered},
                                                                  {1, TargetOutcome::kRecovered}};
  EXPECT_EQ(m_outcomes.m_ended, expected);
}

TEST_F(RecoverRunTest, WithTheStructureEachTargetGoesBelowTheFolderItLiesIn) {
  Run(FolderThenFile(), true);
  EXPECT_EQ(test::ReadText(Child(Child(Child(m_out, "Docs"), "Sub"), "s.txt")), "300:x");
  EXPECT_EQ(test::ReadText(Child(Child(m_out, "Docs"), "d.txt")), "200:x");
  // With the structure, Sub goes below Docs, so no Sub sits directly in m_out.
  EXPECT_FALSE(Exists(Child(m_out, "Sub")));
  // The observer learns the folder a target went into.
  ASSERT_EQ(m_outcomes.m_folders.size(), 2u);
  // Both targets lie in Docs, so each reported folder ends in "Docs\\", the last five characters.
  for (const std::string& folder : m_outcomes.m_folders) EXPECT_EQ(folder.substr(folder.size() - 5), "Docs\\");
}

TEST_F(RecoverRunTest, AStopDuringOneTargetEndsTheRunBeforeTheNext) {
  // The stop arrives after the first volume call, s.txt inside the Sub target: only target 0 ends
  // and d.txt is never written.
  m_volume.m_stopAfterCall = true;
  Run(FolderThenFile(), false);
  ASSERT_EQ(m_volume.m_calls.size(), 1u);
  EXPECT_EQ(m_outcomes.m_ended.size(), 1u);
  EXPECT_FALSE(Exists(Child(m_out, "d.txt")));
}

TEST_F(RecoverRunTest, AStopBeforeTheRunRecoversNothing) {
  // A stop set before the run keeps it from touching the volume or reporting any target.
  m_stop.store(true);
  Run(FolderThenFile(), false);
  EXPECT_TRUE(m_volume.m_calls.empty());
  EXPECT_TRUE(m_outcomes.m_ended.empty());
}

TEST_F(RecoverRunTest, ATargetThatFailsDoesNotEndTheRun) {
  // 300 is the value given for s.txt, so the volume fails that file alone.
  m_volume.m_failing.insert(300);
  const std::vector<RecoverTarget> targets = {RecoverTarget::File(m_sub, 3, 30, "s.txt"),
                                              RecoverTarget::File(m_docs, 99, 20, "d.txt"),
                                              RecoverTarget::File(m_docs, 2, 20, "d.txt")};
  Run(targets, false);
  // Target 0 fails on the volume, target 1 names folder id 99 that m_folders lacks, and target 2
  // is still recovered.
  const std::vector<std::pair<size_t, TargetOutcome>> expected = {
      {0, TargetOutcome::kFailed}, {1, TargetOutcome::kNoFolder}, {2, TargetOutcome::kRecovered}};
  EXPECT_EQ(m_outcomes.m_ended, expected);
  EXPECT_EQ(test::ReadText(Child(m_out, "d.txt")), "200:x");
}

}  // namespace
}  // namespace restavo
