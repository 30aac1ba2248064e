/*
 * Tests the debug log that CDebugLog writes to "_log.txt" in the current folder, which each test
 * sets to its own scratch folder. ApplyDebugArguments turns it on when any argument after the
 * program name equals "debug" in any letter case. Lines end in CR LF, and null or empty writes add
 * nothing. Each start truncates the old log, and on POSIX a symbolic link at the log's name is not
 * followed. A switched-off log creates no file.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "core/fat_test_support.h"
#include "diagnostics/debug_log.h"

namespace restavo {
namespace {

using fattest::CScratchCwd;
using fattest::ReadFile;

// Reads the whole log as raw bytes, so the CR LF line ends stay visible to the comparison.
std::string LogText(const CScratchCwd& cwd) {
  const std::vector<uint8_t> bytes = ReadFile(cwd.File("_log.txt"));
  return std::string(bytes.begin(), bytes.end());
}

// Probes by opening for reading and closes at once; only whether the open succeeded is reported.
bool LogExists(const CScratchCwd& cwd) {
  FILE* file = std::fopen(cwd.File("_log.txt").c_str(), "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

TEST(DebugLogTest, ArgumentDecidesInAnyLetterCase) {
  struct Case {
    std::vector<const char*> argv;
    bool on;
  };
  const Case cases[] = {
      {{"restavo.exe"}, false},
      {{"restavo.exe", "debug"}, true},
      {{"restavo.exe", "DEBUG"}, true},
      {{"restavo.exe", "other", "Debug"}, true},
      {{"restavo.exe", "debugx"}, false},
      {{"restavo.exe", "-debug"}, false},
      {{"debug"}, false},  // the program name does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    // A fresh scratch folder per case, so a log left by an earlier case cannot make LogExists
    // true.
    CScratchCwd cwd("debug_log_args");
    CDebugLog log;
    EXPECT_EQ(ApplyDebugArguments(log, static_cast<int>(c.argv.size()), c.argv.data()), c.on);
    EXPECT_EQ(log.IsEnabled(), c.on);
    log.LogPrintf("x");
    EXPECT_EQ(LogExists(cwd), c.on);
    log.SwitchOff();
  }
}

TEST(DebugLogTest, LinesEndInCrLfAndNothingElseIsAdded) {
  CScratchCwd cwd("debug_log_lines");
  {
    CDebugLog log;
    // The repeated "debug" is harmless: the expected text shows one file holding both lines.
    const char* argv[] = {"restavo.exe", "debug", "debug"};
    ApplyDebugArguments(log, 3, argv);
    log.LogPrintf("read cluster 0x%x (sector=0x%x)", 0x1Au, 0x2Bu);
    log.LogWrite("raw");
    // The null and empty writes leave no line, as the expected text holds just two.
    log.LogWrite(nullptr);
    log.LogPrintf("%s", "");
  }  // the destructor closes the file
  EXPECT_EQ(LogText(cwd), "read cluster 0x1a (sector=0x2b)\r\nraw\r\n");
}

TEST(DebugLogTest, EachStartReplacesTheOldLog) {
  CScratchCwd cwd("debug_log_replace");
  {
    CDebugLog first;
    first.SwitchOn();
    // The first run writes the longer line so that "second" standing alone proves the file was
    // truncated, not overwritten in place.
    first.LogPrintf("first run, a longer line");
  }
  {
    CDebugLog second;
    second.SwitchOn();
    second.LogPrintf("second");
  }
  EXPECT_EQ(LogText(cwd), "second\r\n");
}

#ifndef _WIN32
// The log's folder may be shared: a link planted as "_log.txt" must not make
// the program empty the file it points to.
TEST(DebugLogTest, APlantedLinkIsNotFollowed) {
  CScratchCwd cwd("debug_log_link");
  const std::string victim = cwd.File("victim.txt");
  FILE* file = std::fopen(victim.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("keep me", file);
  std::fclose(file);
  ASSERT_EQ(symlink(victim.c_str(), cwd.File("_log.txt").c_str()), 0);
  CDebugLog log;
  log.SwitchOn();
  log.LogPrintf("line");
  // Opening is refused rather than following the link, so the victim keeps its text.
  EXPECT_FALSE(log.IsOpen());
  const std::vector<uint8_t> kept = ReadFile(victim);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
}
#endif

TEST(DebugLogTest, SwitchedOffLogTouchesNothing) {
  CScratchCwd cwd("debug_log_off");
  CDebugLog log;
  // Even when marked open, a switched-off log writes nothing and reports itself closed.
  log.SetLogOpen(true);
  log.LogPrintf("nothing %d", 1);
  log.LogWrite("nothing");
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(LogExists(cwd));
}

}  // namespace
}  // namespace restavo
