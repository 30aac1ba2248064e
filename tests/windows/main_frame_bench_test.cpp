// Speed of the main window on the large bench volumes: a scan from F5 to the
// end of the run with a probe measuring how long the frame takes to answer,
// and the recovery of one large file from the dialog's OK to "已完成".
// bench/gui.sh maps the volumes, runs these cases and sets them against
// restavo-cli.exe in the same prefix; they are disabled so that the test run
// never does (speed goals live in the benchmarks, not in tests).
//
// Each case prints one "GUIBENCH" line for the script: the best of
// RESTAVO_BENCH_RUNS runs (default 3).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/resource_strings.h"
#include "platform/tree_control.h"
#include "resource.h"
#include "support/test_paths.h"
#include "winlib/dialog.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace test {
namespace {

// The whole bench volume's scan is far beyond the harness's usual limit.
constexpr DWORD kRunLimitMs = 30 * 60 * 1000;
constexpr unsigned IDS_RUN_DONE = 61311;  // "已完成"

int MeasuredRuns() {
  const char* text = std::getenv("RESTAVO_BENCH_RUNS");
  const int runs = text != nullptr ? std::atoi(text) : 3;
  return std::max(runs, 1);
}

class Stopwatch {
 public:
  Stopwatch() { ::QueryPerformanceFrequency(&m_frequency); }
  static LONGLONG Now() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
  }
  double Seconds(LONGLONG from, LONGLONG to) const {
    return static_cast<double>(to - from) / static_cast<double>(m_frequency.QuadPart);
  }

 private:
  LARGE_INTEGER m_frequency;
};

// Every 50 ms a WM_NULL sent to the frame, as a watchdog of the shell would;
// keeps the longest the frame took to answer one.
class ResponsivenessProbe {
 public:
  explicit ResponsivenessProbe(HWND frame)
      : m_frame(frame), m_stop(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = ::CreateThread(nullptr, 0, &ResponsivenessProbe::Run, this, 0, nullptr);
  }
  ~ResponsivenessProbe() { Stop(); }

  void Stop() {
    if (m_thread == nullptr) return;
    ::SetEvent(m_stop);
    // A probe may be on its way to the frame, which this thread owns: keep
    // answering sent messages until the probe's thread has ended.
    while (::MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
      MSG none;
      ::PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(m_thread);
    ::CloseHandle(m_stop);
    m_thread = nullptr;
  }
  double WorstMs() const { return m_worstMs.load(); }
  int Probes() const { return m_probes.load(); }
  int Unanswered() const { return m_unanswered.load(); }

 private:
  static DWORD WINAPI Run(void* parameter) {
    auto* probe = static_cast<ResponsivenessProbe*>(parameter);
    Stopwatch clock;
    // The wait between probes is the probe's own cadence, not a wait for the
    // window: the stop event ends it at once.
    while (::WaitForSingleObject(probe->m_stop, 50) == WAIT_TIMEOUT) {
      const LONGLONG sent = Stopwatch::Now();
      DWORD_PTR answer = 0;
      const bool answered =
          ::SendMessageTimeoutA(probe->m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer) != 0;
      const double ms = clock.Seconds(sent, Stopwatch::Now()) * 1000.0;
      if (!answered) ++probe->m_unanswered;
      ++probe->m_probes;
      if (ms > probe->m_worstMs.load()) probe->m_worstMs.store(ms);
    }
    return 0;
  }

  HWND m_frame;
  HANDLE m_stop;
  HANDLE m_thread = nullptr;
  std::atomic<double> m_worstMs{0};
  std::atomic<int> m_probes{0};
  std::atomic<int> m_unanswered{0};
};

// Counts the messages other threads send to a window (the scan worker's
// blocking sends) and the time its procedure spends on them and on the rest
// (painting above all), by subclassing it on the thread that owns it.
class SentMessageCounter {
 public:
  explicit SentMessageCounter(HWND window) : m_window(window) {
    Counters().emplace_back(window, this);
    m_proc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SentMessageCounter::Count)));
  }
  ~SentMessageCounter() {
    if (!::IsWindow(m_window)) return;
    ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_proc));
    auto& counters = Counters();
    counters.erase(std::remove(counters.begin(), counters.end(), std::make_pair(m_window, this)), counters.end());
  }
  long Sent() const { return m_sent; }
  double SentSeconds() const { return m_clock.Seconds(0, m_sentTicks); }
  double OtherSeconds() const { return m_clock.Seconds(0, m_otherTicks); }
  // "message:count:seconds" for every kind of sent message, most frequent first.
  std::string Breakdown() const { return Listed(m_byMessage); }
  // The same for the messages of the window's own thread (painting, timers, notifications).
  std::string OtherBreakdown() const { return Listed(m_otherByMessage); }

 private:
  struct Share {
    long count = 0;
    LONGLONG ticks = 0;
  };

  std::string Listed(const std::map<UINT, Share>& byMessage) const {
    std::vector<std::pair<UINT, Share>> shares(byMessage.begin(), byMessage.end());
    std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
    std::string out;
    char piece[64];
    for (const auto& share : shares) {
      std::snprintf(piece, sizeof piece, " %#x:%ld:%.2fs", share.first, share.second.count,
                    m_clock.Seconds(0, share.second.ticks));
      out += piece;
    }
    return out;
  }

  // The counters in place, found without asking the system (a window property
  // would cost a server call per message under Wine and blur the figures).
  static std::vector<std::pair<HWND, SentMessageCounter*>>& Counters() {
    static std::vector<std::pair<HWND, SentMessageCounter*>> counters;
    return counters;
  }
  static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SentMessageCounter* counter = nullptr;
    for (const auto& entry : Counters())
      if (entry.first == window) counter = entry.second;
    // A message sent while another is being handled comes from the handler,
    // on this thread, even though the system still reports the outer send.
    static int depth = 0;
    const bool sent = depth == 0 && (::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND;
    const LONGLONG start = Stopwatch::Now();
    ++depth;
    const LRESULT result = ::CallWindowProcA(counter->m_proc, window, message, wParam, lParam);
    --depth;
    // A nested message's time is also its caller's; the figures are rough shares.
    const LONGLONG spent = Stopwatch::Now() - start;
    (sent ? counter->m_sentTicks : counter->m_otherTicks) += spent;
    if (sent) ++counter->m_sent;
    // Nested messages are counted in their callers' time, not listed apart.
    if (depth == 0) {
      Share& share = (sent ? counter->m_byMessage : counter->m_otherByMessage)[message];
      ++share.count;
      share.ticks += spent;
    }
    return result;
  }

  HWND m_window;
  WNDPROC m_proc = nullptr;
  Stopwatch m_clock;
  std::map<UINT, Share> m_byMessage;
  std::map<UINT, Share> m_otherByMessage;
  long m_sent = 0;
  LONGLONG m_sentTicks = 0;
  LONGLONG m_otherTicks = 0;
};

class MainFrameBench : public FrameTest {
 protected:

  // F5 on `letter` in a new frame, timed to the end of the run under the probe.
  void TimeScans(const std::string& sample) {
    const char letter = SampleDrive(sample);
    if (letter == 0) GTEST_SKIP() << "no " << sample << " drive mapped (bench/gui.sh maps it)";
    Stopwatch clock;
    double best = 0, worstProbeMs = 0;
    int probes = 0, unanswered = 0;
    size_t items = 0;
    long sends = 0;
    const int runs = MeasuredRuns();
    // No warm-up run: bench/gui.sh lists the same drive with restavo-cli.exe
    // first, which leaves the volume in the page cache.
    for (int run = 1; run <= runs; ++run) {
      CFrameSession session(&m_prompt);
      ASSERT_TRUE(session.Created());
      ASSERT_TRUE(session.SelectDrive(letter));
      SentMessageCounter treeSends(session.TreeHandle());
      SentMessageCounter frameSends(session.Handle());
      SentMessageCounter progressSends(session.Frame()->ScanProgress());
      ResponsivenessProbe probe(session.Handle());
      const LONGLONG start = Stopwatch::Now();
      session.Command(ID_OPEN_PARTITION);
      ASSERT_TRUE(PumpUntil([&] { return session.Frame() == nullptr || !session.Frame()->IsScanning(); },
                            kRunLimitMs));
      const double seconds = clock.Seconds(start, Stopwatch::Now());
      probe.Stop();
      ASSERT_TRUE(session.Alive());
      // The probe's own WM_NULLs are not the scan's traffic.
      sends = treeSends.Sent() + frameSends.Sent() + progressSends.Sent() - probe.Probes();
      items = ReadTree(session.TreeHandle()).size();
      std::printf("  %s run %d: %.2f s, %zu tree items, %ld messages sent by the worker (%.0f us each),"
                  " worst probe answer %.1f ms of %d probes\n",
                  sample.c_str(), run, seconds, items, sends, sends > 0 ? seconds * 1e6 / sends : 0.0,
                  probe.WorstMs(), probe.Probes());
      std::printf("  %s run %d: the user-interface thread spent %.2f s handling sent messages"
                  " (tree %.2f s, frame %.2f s) and %.2f s on the tree's other messages (painting)\n",
                  sample.c_str(), run, treeSends.SentSeconds() + frameSends.SentSeconds(),
                  treeSends.SentSeconds(), frameSends.SentSeconds(), treeSends.OtherSeconds());
      std::printf("  %s run %d: sent to the tree (message:count:time)%s; to the frame%s; to the progress bar%s\n",
                  sample.c_str(), run, treeSends.Breakdown().c_str(), frameSends.Breakdown().c_str(),
                  progressSends.Breakdown().c_str());
      std::printf("  %s run %d: the tree's own thread's messages%s\n", sample.c_str(), run,
                  treeSends.OtherBreakdown().c_str());
      if (best == 0 || seconds < best) best = seconds;
      worstProbeMs = std::max(worstProbeMs, probe.WorstMs());
      probes += probe.Probes();
      unanswered += probe.Unanswered();
    }
    EXPECT_EQ(unanswered, 0) << "probes the frame did not answer within 60 s";
    std::printf("GUIBENCH scan %s seconds=%.3f worst_probe_ms=%.1f probes=%d tree_items=%zu worker_sends=%ld\n",
                sample.c_str(), best, worstProbeMs, probes, items, sends);
    std::fflush(stdout);
  }

  CRecordingPrompt m_prompt;
};

TEST_F(MainFrameBench, DISABLED_ScanNtfs) { TimeScans("BENCH-NTFS"); }

// What one blocking send from another thread costs by itself here: a worker
// sends to a window that does nothing with the message, while this thread
// pumps. The scans' and the recovery's messages cannot cost less than this.
struct FloorRun {
  static constexpr int kSends = 5000;
  HWND window = nullptr;
  std::atomic<bool> done{false};
  double seconds = 0;

  static DWORD WINAPI Send(void* parameter) {
    auto* run = static_cast<FloorRun*>(parameter);
    Stopwatch clock;
    const LONGLONG start = Stopwatch::Now();
    for (int i = 0; i < kSends; ++i) ::SendMessageA(run->window, WM_NULL, 0, 0);
    run->seconds = clock.Seconds(start, Stopwatch::Now());
    run->done = true;
    ::PostMessageA(run->window, WM_NULL, 0, 0);
    return 0;
  }
};

TEST_F(MainFrameBench, DISABLED_SendFloor) {
  FloorRun run;
  run.window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(run.window, nullptr);
  HANDLE thread = ::CreateThread(nullptr, 0, &FloorRun::Send, &run, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return run.done.load(); }, kRunLimitMs));
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  ::DestroyWindow(run.window);
  std::printf("GUIBENCH floor us_per_send=%.1f\n", run.seconds * 1e6 / FloorRun::kSends);
  std::fflush(stdout);
}

TEST_F(MainFrameBench, DISABLED_ScanFat32) { TimeScans("BENCH-FAT32"); }

// Dialog 135 answered with the output folder; its OK is the start of the run.
struct RecoverAnswer {
  std::string folder;
  WNDPROC dialogProc = nullptr;
  LONGLONG okAt = 0;
};
RecoverAnswer g_answer;

LRESULT CALLBACK TimeOk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && g_answer.okAt == 0) g_answer.okAt = Stopwatch::Now();
  return ::CallWindowProcA(g_answer.dialogProc, dialog, message, wParam, lParam);
}

void AnswerRecoverDialog(CDialog* dialog) {
  if (dialog->GetTemplateId() != IDD_RECOVER) return;
  ::SetDlgItemTextA(dialog->m_hWnd, IDC_OUTPUT_FOLDER, g_answer.folder.c_str());
  ::CheckDlgButton(dialog->m_hWnd, IDC_RECOVER_STREAMS, BST_UNCHECKED);
  ::CheckDlgButton(dialog->m_hWnd, IDC_SAVE_STRUCTURE, BST_UNCHECKED);
  g_answer.dialogProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(dialog->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimeOk)));
  ::PostMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// RESTAVO_BENCH_FILE ("folder/name") of the BENCH-BIGFILE drive, selected in
// the list and recovered through F7 into RESTAVO_BENCH_OUT (a Windows path,
// on the same file system as restavo-cli.exe extract's output).
TEST_F(MainFrameBench, DISABLED_RecoverBigFile) {
  const char letter = SampleDrive("BENCH-BIGFILE");
  const char* wanted = std::getenv("RESTAVO_BENCH_FILE");
  const char* out = std::getenv("RESTAVO_BENCH_OUT");
  if (letter == 0 || wanted == nullptr || out == nullptr)
    GTEST_SKIP() << "bench/gui.sh sets the BENCH-BIGFILE drive, RESTAVO_BENCH_FILE and RESTAVO_BENCH_OUT";
  const std::string path = wanted;
  const size_t slash = path.rfind('/');
  const std::string folderName = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string fileName = path.substr(slash + 1);
  const std::string folder = std::string(out) + "\\";

  struct ObserverScope {
    CDialog::InitObserver previous = CDialog::SetInitObserver(&AnswerRecoverDialog);
    ~ObserverScope() { CDialog::SetInitObserver(previous); }
  } observer;
  m_prompt.AnswerYesNo(IDYES);
  Stopwatch clock;
  const std::string done = LoadResString(IDS_RUN_DONE);
  double best = 0, worstProbeMs = 0;
  long sends = 0;
  const int runs = MeasuredRuns();
  for (int run = 0; run <= runs; ++run) {
    // An earlier run's file goes first, outside the timing.
    ::DeleteFileA((folder + fileName).c_str());
    CFrameSession session(&m_prompt);
    ASSERT_TRUE(session.Created());
    ASSERT_TRUE(session.Scan(letter));
    const std::vector<TreeRow> tree = ReadTree(session.TreeHandle());
    const TreeRow* shown = nullptr;
    for (const TreeRow& row : tree) {
      if (folderName.empty() ? row.parent == SIZE_MAX : row.text == folderName) shown = &row;
    }
    ASSERT_NE(shown, nullptr) << "no folder " << folderName << " in the tree";
    ASSERT_TRUE(session.ShowFolder(shown->item));
    HWND list = session.ListHandle();
    const std::vector<ListRow> rows = ReadList(list);
    int index = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].columns[0] == fileName && rows[i].image == kImageDeletedFile) index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0) << "no deleted " << fileName << " in " << folderName;
    ListView_SetItemState(list, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    g_answer = RecoverAnswer{};
    g_answer.folder = folder;
    SentMessageCounter progressSends(session.Frame()->RecoverProgress());
    SentMessageCounter frameSends(session.Handle());
    ResponsivenessProbe probe(session.Handle());
    ::SetFocus(list);
    session.Command(ID_RECOVER);
    ASSERT_TRUE(PumpUntil(
        [&] {
          return session.Frame() == nullptr ||
                 (!session.Frame()->IsRecovering() && session.Frame()->StatusBar().GetPaneText(0) == done);
        },
        kRunLimitMs));
    const LONGLONG end = Stopwatch::Now();
    probe.Stop();
    ASSERT_TRUE(session.Alive());
    ASSERT_NE(g_answer.okAt, 0) << "dialog 135 was not answered";
    const double seconds = clock.Seconds(g_answer.okAt, end);
    WIN32_FILE_ATTRIBUTE_DATA written = {};
    ASSERT_TRUE(::GetFileAttributesExA((folder + fileName).c_str(), GetFileExInfoStandard, &written));
    const unsigned long long bytes =
        (static_cast<unsigned long long>(written.nFileSizeHigh) << 32) | written.nFileSizeLow;
    std::printf("  run %d%s: %.2f s, %llu bytes written, worst probe answer %.1f ms\n", run,
                run == 0 ? " (warm-up)" : "", seconds, bytes, probe.WorstMs());
    std::printf("  run %d: %ld messages sent to the progress bar (%.2f s handling them, %.2f s on its other"
                " messages), %ld to the frame (%.2f s)\n",
                run, progressSends.Sent(), progressSends.SentSeconds(), progressSends.OtherSeconds(),
                frameSends.Sent() - probe.Probes(), frameSends.SentSeconds());
    EXPECT_TRUE(m_prompt.Messages().empty()) << m_prompt.Messages().front();
    if (run == 0) continue;
    if (best == 0 || seconds < best) best = seconds;
    worstProbeMs = std::max(worstProbeMs, probe.WorstMs());
    sends = progressSends.Sent() + frameSends.Sent() - probe.Probes();
  }
  std::printf("GUIBENCH recover %s seconds=%.3f worst_probe_ms=%.1f worker_sends=%ld\n", path.c_str(), best,
              worstProbeMs, sends);
  std::fflush(stdout);
}

}  // namespace
}  // namespace test
}  // namespace restavo
