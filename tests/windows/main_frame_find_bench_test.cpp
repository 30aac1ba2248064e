// Speed of the name search on the bench NTFS volume (200,000 entries): the
// user-interface thread's time for the first hit and for every F3 after it,
// and for a search that finds nothing (a walk of the whole catalogue). Run by
// hand with the volume mapped as bench/gui.sh maps it (RESTAVO_GUI_DRIVES
// naming BENCH-NTFS); disabled so that the test run never does (speed goals
// live in the benchmarks, not in tests). Prints one "FINDBENCH" line per
// search text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/file_list_item.h"
#include "app/files_list_view.h"
#include "app/main_frame.h"
#include "catalogue/catalogue_find.h"
#include "catalogue/name_match.h"
#include "platform/win32/win32_tree_control.h"
#include "resource.h"
#include "settings/application_settings.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

constexpr DWORD kScanLimitMs = 30 * 60 * 1000;
constexpr int kMaxHits = 300;

double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

// The user-interface thread's own processor time, in milliseconds: what a
// search costs the window, whatever else the machine is doing.
double ThreadMs() {
  FILETIME created, exited, kernel, user;
  if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

LONGLONG Now() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

TEST(MainFrameFindBench, DISABLED_FirstHitAndEveryF3OnTheBenchVolume) {
  const char letter = SampleDrive("BENCH-NTFS");
  if (letter == 0) GTEST_SKIP() << "no BENCH-NTFS drive mapped";
  ForgetStoredSettings();
  CRecordingPrompt prompt;
  CFrameSession session(&prompt);
  ASSERT_TRUE(session.Created());
  ASSERT_TRUE(session.SelectDrive(letter));
  session.Command(ID_OPEN_PARTITION);
  ASSERT_TRUE(PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsScanning(); }, kScanLimitMs));
  ASSERT_TRUE(session.ShowFolder(TreeView_GetRoot(session.TreeHandle())));

  {
    // The parts of one search: a walk of the whole tree through the control,
    // the same walk matching every name, and selecting folders far apart.
    CWin32TreeControl tree(session.TreeHandle());
    CMainFrame* frame = session.Frame();
    const CCatalogueView view = {&tree, &frame->FolderMap(), frame->CatalogueLock()};
    LONGLONG start = Now();
    std::vector<TreeItem> folders;
    for (TreeItem at = NextInTreeOrder(&tree, 0); at != 0; at = NextInTreeOrder(&tree, at)) folders.push_back(at);
    const double walk = Milliseconds(Now() - start);
    start = Now();
    const TreeItem none = FindNextFolderWithMatch(view, CNameMatcher("no such name", false, false), 0);
    const double search = Milliseconds(Now() - start);
    EXPECT_EQ(none, 0u);
    double worstSelect = 0, worstVisible = 0, worstFill = 0;
    int worstRows = 0;
    for (size_t i = 0; i < folders.size(); i += folders.size() / 16 + 1) {
      const auto item = reinterpret_cast<HTREEITEM>(folders[i]);
      start = Now();
      TreeView_EnsureVisible(session.TreeHandle(), item);
      worstVisible = std::max(worstVisible, Milliseconds(Now() - start));
      start = Now();
      ASSERT_TRUE(session.ShowFolder(item));
      const double select = Milliseconds(Now() - start);
      worstSelect = std::max(worstSelect, select);
      start = Now();
      frame->ListView()->Clear();
      frame->ListView()->ShowFolder(item, nullptr);
      worstFill = std::max(worstFill, Milliseconds(Now() - start));
      worstRows = std::max(worstRows, ListView_GetItemCount(session.ListHandle()));
    }
    start = Now();
    for (int i = 0; i < 1000; ++i) FormatFileTime(FILETIME{static_cast<DWORD>(i) * 10000000u, 0x01DC0000u});
    const double dates = Milliseconds(Now() - start);
    std::printf("FINDBENCH parts folders=%zu walk_ms=%.1f walk_and_match_ms=%.1f worst_visible_ms=%.1f "
                "worst_select_ms=%.1f worst_fill_ms=%.1f most_rows=%d date_texts_per_ms=%.1f\n",
                folders.size(), walk, search, worstVisible, worstSelect, worstFill, worstRows, 1000 / dates);
  }

  for (const char* text : {"img_12345", "\xca\xfd\xbe\xdd" /* 数据 */, "*.zip", "no such name at all"}) {
    {
      CSectionLock lock(g_appSettings.m_lock);
      g_appSettings.m_strLastSearchString = text;
      g_appSettings.m_bSearchMatchFullName = 0;
      g_appSettings.m_bSearchMatchCase = 0;
    }
    ASSERT_TRUE(session.ShowFolder(TreeView_GetRoot(session.TreeHandle())));
    ListView_SetItemState(session.ListHandle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    double first = 0, worst = 0, total = 0, firstCpu = 0, worstCpu = 0, totalCpu = 0;
    int hits = 0, searches = 0;
    // Until the end is told (or enough hits to see the pattern).
    while (hits < kMaxHits) {
      const size_t messages = prompt.Messages().size();
      const LONGLONG start = Now();
      const double startCpu = ThreadMs();
      session.Command(ID_FIND_NEXT);
      const double cpu = ThreadMs() - startCpu;
      const double ms = Milliseconds(Now() - start);
      if (searches++ == 0) {
        first = ms;
        firstCpu = cpu;
      }
      worst = std::max(worst, ms);
      worstCpu = std::max(worstCpu, cpu);
      total += ms;
      totalCpu += cpu;
      if (prompt.Messages().size() != messages) break;
      ++hits;
    }
    std::printf("FINDBENCH text=\"%s\" hits=%d wall: first_ms=%.1f worst_ms=%.1f mean_ms=%.2f; "
                "ui-thread cpu: first_ms=%.1f worst_ms=%.1f mean_ms=%.2f\n",
                text, hits, first, worst, total / searches, firstCpu, worstCpu, totalCpu / searches);
  }
  ForgetStoredSettings();
}

}  // namespace
}  // namespace test
}  // namespace restavo
