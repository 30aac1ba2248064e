/*
 * Tests how catalogued files are recovered into an output folder through CFileEntry::RecoverFile
 * and CFolderEntry's RecoverFileById and RecoverDeletedFiles, with CFakeVolume recording each copy
 * it is asked for. Each test gets its own fresh folder, a job wired to the fixture's stop flag and
 * status frame, and a scripted prompt that stays installed for the whole test. The tests check the
 * files left on disk, the recorded copy calls, the questions asked and answered, the return value
 * and the cancel flag. Some tests install a CSettlingPrompt in a nested CPromptScope to see how
 * each file settled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogue/file_entry.h"
#include "catalogue/folder_entry.h"
#include "core/output_test_files.h"
#include "core/output_test_prompt.h"
#include "core/output_test_volume.h"
#include "operations/recover_job.h"
#include "output/output_path.h"
#include "output/output_record.h"
#include "platform/critical_section.h"
#include "platform/message_target.h"
#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace {

using test::CFakeVolume;
using test::Child;
using test::Exists;
using test::ReadText;

// The main frame: keeps the names of the files it was told about.
class CStatusFrame : public CMessageTarget {
 public:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only a status message whose wParam carries a name pointer and whose lParam is zero counts as
    // a file announcement, so m_names can be compared exactly against the files recovered.
    if (message == UM_RECOVER_STATUS && wParam != 0 && lParam == 0)
      m_names.push_back(reinterpret_cast<const char*>(wParam));
    return 0;
  }
  std::vector<std::string> m_names;
};

// A prompt that answers the exists question as told and records how each file settled.
class CSettlingPrompt : public test::CScriptedPrompt {
 public:
  // One record for each FileSettled call: the path that was asked for, the path actually written,
  // the outcome and the error code.
  struct Settled {
    std::string wanted;
    std::string written;
    FileOutcome outcome;
    DWORD error;
  };
  // Records every path it is asked about and returns the preset answer. The default, kNumbered,
  // makes a taken name get a numbered name unless a test changes it.
  ExistingFileAnswer AskExistingFile(const char* path) override {
    m_existingAsked.push_back(path);
    return m_existingAnswer;
  }
  void FileSettled(const char* wanted, const char* written, FileOutcome outcome, DWORD error) override {
    m_settled.push_back({wanted, written, outcome, error});
  }
  ExistingFileAnswer m_existingAnswer = ExistingFileAnswer::kNumbered;
  std::vector<std::string> m_existingAsked;
  std::vector<Settled> m_settled;
};

// Fixed times in Unix seconds. After recovery, a test compares the output file's modification time
// with kModified.
const int64_t kModified = 1577934245;  // 2020-01-02 03:04:05 UTC
const int64_t kCreated = 1262304000;   // 2010-01-01 00:00:00 UTC

class RecoverFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so no test sees another test's output.
    m_dir = test::FreshDir(std::string("recover_file_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder path handed to RecoverFile ends in a backslash, and the tests expect output paths
    // that are this prefix followed by the file name.
    m_folderPath = m_dir + "\\";
    // Wiring the job to the fixture's flag and frame lets tests stop a run by setting m_stop, and
    // lets them read the status names from m_frame.
    m_job.m_pStop = &m_stop;
    m_job.m_pFrame = &m_frame;
  }

  CFileEntry File(uint32_t id, const char* name, uint64_t reference, uint32_t size) {
    // The 64-bit reference is split into its low and high 32-bit halves: 0x123456789 gives a low
    // half of 0x23456789 and a high half of 0x1.
    CFileEntry file(id, static_cast<uint32_t>(reference), static_cast<uint32_t>(reference >> 32), name, size, 0);
    const FILETIME created = test::FileTimeFromUnix(kCreated);
    const FILETIME modified = test::FileTimeFromUnix(kModified);
    file.SetCreationTime(created.dwLowDateTime, created.dwHighDateTime);
    file.SetModificationTime(modified.dwLowDateTime, modified.dwHighDateTime);
    return file;
  }

  void AddFile(CFolderEntry* folder, uint32_t id, const char* name, uint32_t reference, bool deleted) {
    const FILETIME modified = test::FileTimeFromUnix(kModified);
    // Every file added this way has size 3, so a recovered one is expected to read as its
    // reference, a colon and three x characters.
    folder->AddFile(id, reference, 0, name, 3, 0, 0, 0, modified.dwLowDateTime, modified.dwHighDateTime, deleted);
  }

  // The prompt keeps texts in the catalogue encoding, so they are converted to UTF-8 before being
  // compared with the literal texts in these tests.
  std::vector<std::string> MessagesUtf8() const {
    std::vector<std::string> out;
    for (const auto& message : m_prompt.m_messages) out.push_back(platform::CatalogueToUtf8(message.text));
    return out;
  }

  std::string m_dir;
  std::string m_folderPath;
  CFakeVolume m_volume;
  StopFlag m_stop{false};
  CStatusFrame m_frame;
  CRecoverJob m_job;
  bool m_cancel = false;
  test::CScriptedPrompt m_prompt;
  // Declared after m_prompt, so it is built after the prompt and destroyed before it; the prompt
  // stays installed for as long as the fixture lives.
  test::CPromptScope m_scope{&m_prompt};
};

TEST_F(RecoverFileTest, WritesThroughTheEngineAndSetsTheCataloguedTimes) {
  // 0x123456789 is 4886718345 in decimal, and with size 5 the expected content is
  // "4886718345:xxxxx".
  const CFileEntry file = File(7, "data.bin", 0x123456789ull, 5);
  ASSERT_TRUE(file.RecoverFile(m_folderPath.c_str(), &m_volume, true, &m_cancel, &m_job));
  ASSERT_EQ(m_volume.m_calls.size(), 1u);
  EXPECT_EQ(m_volume.m_calls[0].reference, 0x123456789ull);
  EXPECT_EQ(m_volume.m_calls[0].size, 5u);
  // A new file is written under its final name.
  EXPECT_EQ(m_volume.m_calls[0].path, m_folderPath + "data.bin");
  EXPECT_TRUE(m_volume.m_calls[0].streams);
  EXPECT_EQ(ReadText(Child(m_dir, "data.bin")), "4886718345:xxxxx");
  EXPECT_EQ(test::ModificationSeconds(Child(m_dir, "data.bin")), kModified);
  EXPECT_EQ(m_frame.m_names, std::vector<std::string>{"data.bin"});
  EXPECT_FALSE(m_cancel);
  EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(RecoverFileTest, DamagedNameAnswers) {
  struct Case {
    int answer;
    const char* newName;
    const char* written;  // null: nothing written
    bool skipsLaterNames;
  } cases[] = {
      {kDamagedNameRename, "README.TXT", "README.TXT", false},
      {kDamagedNameSkip, "", nullptr, false},
      // Skip all skips names, it does not end the run.
      {kDamagedNameSkipAll, "", nullptr, true},
      // An answer that would leave the folder is not followed.
      {kDamagedNameRename, "..", nullptr, false},
  };
  for (const Case& c : cases) {
    // The folder name includes the answer and the new name, so each case writes into its own empty
    // folder.
    const std::string dir = test::FreshDir("recover_file_damaged_" + std::to_string(c.answer) + c.newName);
    // Each case queues exactly one answer for the single damaged-name question it expects.
    m_prompt.m_damagedAnswers.push_back({c.answer, c.newName});
    m_prompt.m_damagedAsked.clear();
    // Cleared before each case so the question is asked again, even after the skip-all case has
    // set the flag.
    m_job.m_skipDamagedNames = false;
    const CFileEntry file = File(3, "?EADME.TXT", 40, 2);
    EXPECT_TRUE(file.RecoverFile((dir + "\\").c_str(), &m_volume, false, &m_cancel, &m_job));
    EXPECT_EQ(m_prompt.m_damagedAsked, std::vector<std::string>{"?EADME.TXT"});
    // Renaming changes only the output name; the catalogued entry keeps its damaged name.
    EXPECT_EQ(file.m_name, "?EADME.TXT");
    if (c.written != nullptr) {
      EXPECT_EQ(ReadText(Child(dir, c.written)), "40:xx");
    }
    EXPECT_FALSE(Exists(Child(dir, "?EADME.TXT")));
    EXPECT_FALSE(m_cancel) << c.answer;
    EXPECT_EQ(m_job.m_skipDamagedNames, c.skipsLaterNames) << c.answer;
  }
  // Only the rename case reaches the engine, so there is one call across all four cases.
  EXPECT_EQ(m_volume.m_calls.size(), 1u);

  // Once skip all was chosen, a damaged name is skipped without asking.
  m_prompt.m_damagedAsked.clear();
  m_job.m_skipDamagedNames = true;
  // With the flag already set, the file is passed over without a question and without an engine
  // call, and RecoverFile still returns true.
  EXPECT_TRUE(File(4, "?THER.TXT", 41, 2).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_TRUE(m_prompt.m_damagedAsked.empty());
  // Checks that no underscore version of the damaged name was written either.
  EXPECT_FALSE(Exists(Child(m_dir, "_THER.TXT")));
  EXPECT_EQ(m_volume.m_calls.size(), 1u);
}

TEST_F(RecoverFileTest, HostileNameIsWrittenInsideTheFolder) {
  const std::string inner = Child(m_dir, "inner");
  ASSERT_TRUE(platform::CreateFolder(inner.c_str()));
  // The backslash in the name becomes an underscore while the dots stay, so the output is
  // ".._escaped.txt" inside inner and nothing lands in its parent.
  const CFileEntry file = File(3, "..\\escaped.txt", 9, 1);
  EXPECT_TRUE(file.RecoverFile((inner + "\\").c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_FALSE(Exists(Child(m_dir, "escaped.txt")));
  EXPECT_EQ(ReadText(Child(inner, ".._escaped.txt")), "9:x");
}

TEST_F(RecoverFileTest, ExistingOutputIsOverwrittenOnlyAfterYes) {
  const std::string target = Child(m_dir, "a.txt");
  // The expected overwrite question is built from the folder path converted to UTF-8 and the file
  // name. It must match the prompt's text exactly.
  const std::string question = "文件 \"" + platform::CatalogueToUtf8(m_folderPath) + "a.txt\" 已存在。覆盖它吗？";
  test::WriteText(target, "old");
  const CFileEntry file = File(1, "a.txt", 5, 3);

  m_prompt.m_yesNoAnswer = IDNO;
  // Answering no leaves the old content in place, never calls the engine, and still returns true.
  EXPECT_TRUE(file.RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_TRUE(m_volume.m_calls.empty());
  EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{question});
  // The low four bits of the message flags select the buttons, and the overwrite question must
  // offer yes and no.
  EXPECT_EQ(m_prompt.m_messages[0].flags & 0x0Fu, static_cast<UINT>(MB_YESNO));

  m_prompt.m_yesNoAnswer = IDYES;
  EXPECT_TRUE(file.RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(ReadText(target), "5:xxx");
  EXPECT_FALSE(m_cancel);
  // The replacement was written under a temporary name in the folder, which
  // then took the final name.
  const std::string written = m_volume.m_calls.back().path;
  // The temporary file lies directly in the output folder: the path starts with the folder prefix
  // and has no further backslash after it.
  EXPECT_EQ(written.substr(0, m_folderPath.size()), m_folderPath);
  EXPECT_EQ(written.find('\\', m_folderPath.size()), std::string::npos);
  EXPECT_NE(written, m_folderPath + "a.txt");
  // After the rename, nothing is left under the temporary name.
  EXPECT_FALSE(Exists(written));
}

TEST_F(RecoverFileTest, StopFlagEndsBeforeTheEngineRuns) {
  m_stop = true;
  const CFileEntry file = File(1, "a.txt", 5, 3);
  // With the stop already set, RecoverFile returns true but sets the cancel flag, and it neither
  // calls the engine nor creates the file.
  EXPECT_TRUE(file.RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_TRUE(m_cancel);
  EXPECT_TRUE(m_volume.m_calls.empty());
  EXPECT_FALSE(Exists(Child(m_dir, "a.txt")));
}

// A failed copy is reported (false) and keeps what the engine wrote before
// it failed, whether the file is new or overwritten.
TEST_F(RecoverFileTest, FailuresAreReportedAndKeepWhatWasWritten) {
  // An empty name fails before the engine is called.
  EXPECT_FALSE(File(1, "", 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_TRUE(m_volume.m_calls.empty());

  // Reference 5 fails partway: the engine has written "5:" when it fails, and that part is kept.
  m_volume.m_failing.insert(5);
  EXPECT_FALSE(File(2, "new.txt", 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(ReadText(Child(m_dir, "new.txt")), "5:");

  test::WriteText(Child(m_dir, "old.txt"), "old");
  m_prompt.m_yesNoAnswer = IDYES;
  // When an existing file is overwritten, a failed copy still replaces the old content with the
  // part written.
  EXPECT_FALSE(File(3, "old.txt", 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(ReadText(Child(m_dir, "old.txt")), "5:");
}

// A copy kept after the volume failed is told apart from one the output
// refused (nothing is kept then: a full disk holds no useful part).
TEST_F(RecoverFileTest, AFailureIsToldAsIncompleteOrFailed) {
  CSettlingPrompt prompt;
  // While this scope lives, the local prompt replaces the fixture's prompt.
  test::CPromptScope scope(&prompt);
  m_volume.m_failing.insert(5);
  EXPECT_FALSE(File(1, "part.txt", 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  ASSERT_EQ(prompt.m_settled.size(), 1u);
  EXPECT_EQ(prompt.m_settled[0].outcome, FileOutcome::kIncomplete);
  // A new file is written under its final name, so the incomplete copy is reported at that path.
  EXPECT_EQ(prompt.m_settled[0].written, m_folderPath + "part.txt");

  // The folder is gone: the output cannot even be created.
  const std::string missing = m_folderPath + "gone\\";
  // The output folder does not exist, so no file is created: the outcome is kFailed, with an empty
  // written path and a nonzero error.
  EXPECT_FALSE(File(2, "lost.txt", 6, 3).RecoverFile(missing.c_str(), &m_volume, false, &m_cancel, &m_job));
  ASSERT_EQ(prompt.m_settled.size(), 2u);
  EXPECT_EQ(prompt.m_settled[1].outcome, FileOutcome::kFailed);
  EXPECT_EQ(prompt.m_settled[1].written, "");
  EXPECT_NE(prompt.m_settled[1].error, 0u);
}

TEST_F(RecoverFileTest, ATakenNameGivesTheFirstFreeNumberedName) {
  CSettlingPrompt prompt;
  test::CPromptScope scope(&prompt);
  test::WriteText(Child(m_dir, "_ONE.TXT"), "first");
  test::WriteText(Child(m_dir, "_ONE (2).TXT"), "second");
  test::WriteText(Child(m_dir, "README"), "plain");
  struct Case {
    const char* name;
    const char* written;
  } cases[] = {{"_ONE.TXT", "_ONE (3).TXT"}, {"README", "README (2)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(File(1, c.name, 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
    EXPECT_EQ(ReadText(Child(m_dir, c.written)), "5:xxx");
    ASSERT_FALSE(prompt.m_settled.empty());
    EXPECT_EQ(prompt.m_settled.back().outcome, FileOutcome::kRecovered);
    EXPECT_EQ(prompt.m_settled.back().wanted, m_folderPath + c.name);
    EXPECT_EQ(prompt.m_settled.back().written, m_folderPath + c.written);
  }
  EXPECT_EQ(ReadText(Child(m_dir, "_ONE.TXT")), "first");
  EXPECT_EQ(ReadText(Child(m_dir, "_ONE (2).TXT")), "second");
  // The numbered name comes from AskExistingFile; the message-box question is not used.
  EXPECT_TRUE(prompt.m_messages.empty());  // the window's question is not asked

  prompt.m_existingAnswer = ExistingFileAnswer::kSkip;
  // Answering kSkip leaves "plain" in place, settles the file as kSkipped, and still returns true.
  ASSERT_TRUE(File(1, "README", 6, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(ReadText(Child(m_dir, "README")), "plain");
  EXPECT_EQ(prompt.m_settled.back().outcome, FileOutcome::kSkipped);
}

// Within a run that keeps a record, a folder the run made answers for what
// the run wrote into it; a name written before is still asked about.
TEST_F(RecoverFileTest, ARunsRecordStillAsksAboutWhatTheRunWrote) {
  COutputRecord record;
  COutputRecordScope scope(&record);
  std::string made = m_folderPath + "made\\";
  // The path is padded with NULs to kOutputPathSize because PrepareOutputPath is given a buffer of
  // that size to work in.
  made.resize(kOutputPathSize, '\0');
  ASSERT_TRUE(PrepareOutputPath(&made[0], made.size(), false, nullptr, nullptr));
  // c_str() stops at the first NUL, so this is the prepared folder path plus the name. The record
  // counts a name in a folder the run made as known to be absent.
  EXPECT_TRUE(record.KnownAbsent(made.c_str() + std::string("a.txt")));

  // The first file written into the made folder raises no question, because the record says the
  // name is absent.
  ASSERT_TRUE(File(1, "a.txt", 5, 3).RecoverFile(made.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_TRUE(m_prompt.m_messages.empty());
  m_prompt.m_yesNoAnswer = IDNO;
  // The second file with the same name gets the overwrite question, since the run itself wrote
  // that name. The answer no keeps the first file's "5:xxx".
  ASSERT_TRUE(File(2, "a.txt", 6, 3).RecoverFile(made.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(m_prompt.m_messages.size(), 1u);  // the overwrite question
  EXPECT_EQ(ReadText(Child(Child(m_dir, "made"), "a.txt")), "5:xxx");
}

// A stopped copy leaves nothing, neither under the final name nor under the
// temporary one; the file that stood there before stays.
TEST_F(RecoverFileTest, AnInterruptedCopyLeavesNoFile) {
  CSettlingPrompt prompt;
  prompt.m_existingAnswer = ExistingFileAnswer::kOverwrite;
  test::CPromptScope scope(&prompt);
  // Makes the copy end in a stop, as the expected cancel flag and kInterrupted outcome show.
  m_volume.m_stopAfterCall = true;
  test::WriteText(Child(m_dir, "old.txt"), "old");
  // Runs the same steps for a new name and for an existing one, and the existing one is answered
  // with overwrite.
  for (const char* name : {"new.txt", "old.txt"}) {
    SCOPED_TRACE(name);
    m_stop = false;
    m_cancel = false;
    EXPECT_TRUE(File(1, name, 5, 3).RecoverFile(m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
    EXPECT_TRUE(m_cancel);
    // The path the engine wrote to, whether temporary or final, no longer exists.
    EXPECT_FALSE(Exists(m_volume.m_calls.back().path));
    EXPECT_EQ(prompt.m_settled.back().outcome, FileOutcome::kInterrupted);
  }
  EXPECT_FALSE(Exists(Child(m_dir, "new.txt")));
  EXPECT_EQ(ReadText(Child(m_dir, "old.txt")), "old");
}

TEST_F(RecoverFileTest, RecoverFileByIdTakesTheFileWithThatIdentifierAndName) {
  // Id 12 appears three times, twice with "same.txt" (references 200 and 400); the expected
  // reference 200 shows that the first entry matching both id and name is taken.
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "same.txt", 100, false);
  AddFile(&folder, 12, "same.txt", 200, true);
  AddFile(&folder, 12, "other.txt", 300, true);
  AddFile(&folder, 12, "same.txt", 400, true);

  EXPECT_TRUE(folder.RecoverFileById(12, "same.txt", m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  ASSERT_EQ(m_volume.m_calls.size(), 1u);
  EXPECT_EQ(m_volume.m_calls[0].reference, 200u);

  // The name match is case-sensitive: "SAME.TXT" finds nothing, and neither does an unknown id.
  // Both return true, with no engine call and no message.
  EXPECT_TRUE(folder.RecoverFileById(12, "SAME.TXT", m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_TRUE(folder.RecoverFileById(99, "same.txt", m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(m_volume.m_calls.size(), 1u);
  EXPECT_TRUE(m_prompt.m_messages.empty());
}

TEST_F(RecoverFileTest, RecoverFileByIdReportsAFailedFile) {
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "bad.txt", 100, true);
  m_volume.m_failing.insert(100);
  EXPECT_FALSE(folder.RecoverFileById(11, "bad.txt", m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"无法恢复文件 \"bad.txt\"。"});
  // The failure report must use the error icon, which lives in the icon bits of the message flags.
  EXPECT_EQ(m_prompt.m_messages[0].flags & 0xF0u, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(RecoverFileTest, DeletedFilesOnlyAndTheFolderIsMadeWhenTheFirstIsReached) {
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "live.txt", 100, false);
  AddFile(&folder, 12, "gone1.txt", 200, true);
  AddFile(&folder, 13, "gone2.txt", 300, true);
  const std::string out = Child(m_dir, "sub");
  char path[kOutputPathSize] = {};
  std::strcpy(path, (out + "\\").c_str());
  CCriticalSection lock;
  // The "sub" folder does not exist beforehand and is created for the deleted files; the live file
  // is not recovered.
  EXPECT_TRUE(folder.RecoverDeletedFiles(path, sizeof(path), &m_volume, false, &m_cancel, &m_job, &lock));
  EXPECT_EQ(ReadText(Child(out, "gone1.txt")), "200:xxx");
  EXPECT_EQ(ReadText(Child(out, "gone2.txt")), "300:xxx");
  EXPECT_FALSE(Exists(Child(out, "live.txt")));
  EXPECT_EQ(m_volume.m_calls.size(), 2u);
  EXPECT_FALSE(m_cancel);
}

TEST_F(RecoverFileTest, FolderWithoutDeletedFilesCreatesNothing) {
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "live.txt", 100, false);
  const std::string out = Child(m_dir, "sub");
  char path[kOutputPathSize] = {};
  std::strcpy(path, (out + "\\").c_str());
  // With no deleted files, the output folder is never created and the engine is never called.
  EXPECT_TRUE(folder.RecoverDeletedFiles(path, sizeof(path), &m_volume, false, &m_cancel, &m_job));
  EXPECT_FALSE(Exists(out));
  EXPECT_TRUE(m_volume.m_calls.empty());
}

// A failed file and a skip all leave the files after them to be recovered;
// only a stop ends the folder.
TEST_F(RecoverFileTest, DeletedFilesLoopGoesOnAfterAFailureOrASkipAllAndEndsAtAStop) {
  struct Case {
    const char* what;
    bool failFirst;
    bool skipAll;
    bool stopDuringFirst;
    bool result;
    bool cancel;
    size_t calls;
    bool thirdWritten;
  } cases[] = {
      {"failure", true, false, false, false, false, 4, true},
      {"skip all", false, true, false, true, false, 2, true},
      {"stop", false, false, true, true, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFolderEntry folder(10, 0, 0);
    AddFile(&folder, 11, "first.txt", 100, true);
    AddFile(&folder, 12, "?econd.txt", 200, true);
    AddFile(&folder, 13, "third.txt", 300, true);
    AddFile(&folder, 14, "?ourth.txt", 400, true);
    CFakeVolume volume;
    if (c.failFirst) volume.m_failing.insert(100);
    volume.m_stopAfterCall = c.stopDuringFirst;
    m_prompt.m_damagedAnswers.clear();
    m_prompt.m_damagedAsked.clear();
    if (c.skipAll) m_prompt.m_damagedAnswers.push_back({kDamagedNameSkipAll, ""});
    m_prompt.m_messages.clear();
    m_stop = false;
    m_cancel = false;
    // A fresh job for each case keeps a skip-all flag from an earlier case from carrying over.
    CRecoverJob job;
    job.m_pStop = &m_stop;
    const std::string out = test::FreshDir(std::string("recover_file_loop_") + c.what);
    char path[kOutputPathSize] = {};
    std::strcpy(path, (out + "\\").c_str());
    EXPECT_EQ(folder.RecoverDeletedFiles(path, sizeof(path), &volume, false, &m_cancel, &job), c.result);
    EXPECT_EQ(m_cancel, c.cancel);
    EXPECT_EQ(volume.m_calls.size(), c.calls);
    EXPECT_EQ(Exists(Child(out, "third.txt")), c.thirdWritten);
    if (c.skipAll) {
      // Asked once; the later damaged name is skipped without a question.
      EXPECT_EQ(m_prompt.m_damagedAsked, std::vector<std::string>{"?econd.txt"});
      EXPECT_FALSE(Exists(Child(out, "_ourth.txt")));
    }
    if (c.failFirst) {
      EXPECT_EQ(MessagesUtf8(), std::vector<std::string>{"无法恢复文件 \"first.txt\"。"});
      EXPECT_EQ(ReadText(Child(out, "_ourth.txt")), "400:xxx");
    } else {
      EXPECT_TRUE(m_prompt.m_messages.empty());
    }
  }
}

// An output that refuses files asks once a run whether to go on: going on
// writes what it can, stopping ends the run as the stop command does.
TEST_F(RecoverFileTest, AnOutputFailureAsksOnceWhetherToGoOn) {
  for (const bool goOn : {true, false}) {
    SCOPED_TRACE(goOn ? "go on" : "stop");
    CFolderEntry folder(10, 0, 0);
    AddFile(&folder, 11, "one.txt", 100, true);
    AddFile(&folder, 12, "two.txt", 200, true);
    AddFile(&folder, 13, "three.txt", 300, true);
    CFakeVolume volume;
    // The output refuses references 100 and 200. One question covers the whole run: going on
    // writes three.txt after three calls, while stopping sets the stop flag and the cancel flag
    // after one call.
    volume.m_outputFailing = {100, 200};
    m_prompt.m_goOnAnswer = goOn;
    m_prompt.m_goOnAsked = 0;
    m_prompt.m_messages.clear();
    m_stop = false;
    m_cancel = false;
    CRecoverJob job;
    job.m_pStop = &m_stop;
    const std::string out = test::FreshDir(std::string("recover_file_output_") + (goOn ? "on" : "stop"));
    char path[kOutputPathSize] = {};
    std::strcpy(path, (out + "\\").c_str());
    EXPECT_FALSE(folder.RecoverDeletedFiles(path, sizeof(path), &volume, false, &m_cancel, &job));
    EXPECT_EQ(m_prompt.m_goOnAsked, 1);
    EXPECT_EQ(m_cancel, !goOn);
    EXPECT_EQ(m_stop.load(), !goOn);
    EXPECT_EQ(volume.m_calls.size(), goOn ? 3u : 1u);
    EXPECT_EQ(Exists(Child(out, "three.txt")), goOn);
    // A file the output refused is not kept.
    EXPECT_FALSE(Exists(Child(out, "one.txt")));
  }
  // A volume that cannot be read is no reason to ask.
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "bad.txt", 100, true);
  m_volume.m_failing.insert(100);
  m_prompt.m_goOnAsked = 0;
  m_stop = false;
  // This file fails because the volume cannot read it, so the go-on question is not asked.
  EXPECT_FALSE(folder.RecoverFileById(11, "bad.txt", m_folderPath.c_str(), &m_volume, false, &m_cancel, &m_job));
  EXPECT_EQ(m_prompt.m_goOnAsked, 0);
}

// A folder that cannot be made accounts for its files as failed.
TEST_F(RecoverFileTest, AFolderThatCannotBeMadeCountsItsFilesAsFailed) {
  // A plain file named "file" blocks creating the folders beneath it.
  test::WriteText(Child(m_dir, "file"), "in the way");
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "live.txt", 100, false);
  AddFile(&folder, 12, "a.txt", 200, true);
  AddFile(&folder, 13, "b.txt", 300, true);
  char path[kOutputPathSize] = {};
  std::strcpy(path, (Child(m_dir, "file") + "\\sub\\").c_str());
  EXPECT_FALSE(folder.RecoverDeletedFiles(path, sizeof(path), &m_volume, false, &m_cancel, &m_job));
  // Both deleted files count as failed and the live one does not; the go-on question is asked once
  // and the engine is never called.
  EXPECT_EQ(m_prompt.m_passedOverFailed, 2u);
  EXPECT_EQ(m_prompt.m_goOnAsked, 1);
  EXPECT_TRUE(m_volume.m_calls.empty());
}

TEST_F(RecoverFileTest, DamagedFolderSkippedByTheUserWritesNothing) {
  CFolderEntry folder(10, 0, 0);
  AddFile(&folder, 11, "gone.txt", 100, true);
  m_prompt.m_damagedAnswers.push_back({kDamagedNameSkip, ""});
  char path[kOutputPathSize] = {};
  // The output folder's own name is damaged. Skipping it writes nothing and returns true without
  // cancelling.
  std::strcpy(path, (m_dir + "\\?ub\\").c_str());
  EXPECT_TRUE(folder.RecoverDeletedFiles(path, sizeof(path), &m_volume, false, &m_cancel, &m_job));
  EXPECT_FALSE(m_cancel);
  EXPECT_TRUE(m_volume.m_calls.empty());
}

}  // namespace
}  // namespace restavo
