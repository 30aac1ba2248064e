/*
 * CScanProgressBar takes the engines' Win32 progress-bar messages and keeps the range, position
 * and step in 64-bit fields. Every handled message redraws. Draw prints only when stderr is a
 * terminal and the whole percent has changed. Finish blanks the line, and the destructor calls it,
 * so a bar left drawn is cleared at scope end.
 */
#include "cli/scan_progress.h"

#include <cstdio>
#include <string>

#include "cli/terminal.h"

namespace restavo {
namespace cli {

namespace {
constexpr int kBarWidth = 40;
}

CScanProgressBar::CScanProgressBar(const char* label)
    : m_label(label),
      m_enabled(StderrIsTerminal()),
      m_drawn(false),
      m_low(0),
      m_high(100),
      m_position(0),
      m_step(10),
      m_shownPercent(-1) {}

CScanProgressBar::~CScanProgressBar() { Finish(); }

LRESULT CScanProgressBar::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT previous = 0;
  switch (message) {
    case PBM_SETRANGE:
      // PBM_SETRANGE packs the low bound into the low 16 bits of lParam and the high bound into
      // the next 16.
      m_low = static_cast<int64_t>(lParam & 0xFFFF);
      m_high = static_cast<int64_t>((lParam >> 16) & 0xFFFF);
      break;
    case PBM_SETRANGE32:
      // The range is two 32-bit ints; the engines pass sizes as unsigned low halves.
      m_low = static_cast<int64_t>(static_cast<uint32_t>(wParam));
      m_high = static_cast<int64_t>(static_cast<uint32_t>(lParam));
      break;
    case PBM_SETPOS:
      previous = static_cast<LRESULT>(m_position);
      // Like the Win32 control, the position-changing messages return the previous value.
      m_position = static_cast<int64_t>(static_cast<uint32_t>(wParam));
      break;
    case PBM_DELTAPOS:
      previous = static_cast<LRESULT>(m_position);
      // The delta is signed, so the position can move back.
      m_position += static_cast<int32_t>(wParam);
      break;
    case PBM_SETSTEP:
      previous = static_cast<LRESULT>(m_step);
      m_step = static_cast<int32_t>(wParam);
      break;
    case PBM_STEPIT:
      previous = static_cast<LRESULT>(m_position);
      m_position += m_step;
      break;
    default:
      // Unhandled messages return 0 and do not redraw.
      return 0;
  }
  Draw();
  return previous;
}

int CScanProgressBar::Percent() const {
  // An empty or inverted range reads 0%.
  if (m_high <= m_low) return 0;
  int64_t done = m_position - m_low;
  if (done < 0) done = 0;
  if (done > m_high - m_low) done = m_high - m_low;
  // The position is clamped to the range: low 0, high 200 and position 50 give 25%.
  return static_cast<int>(done * 100 / (m_high - m_low));
}

void CScanProgressBar::Draw() {
  if (!m_enabled) return;
  const int percent = Percent();
  if (percent == m_shownPercent) return;
  m_shownPercent = percent;
  // At 25%, 10 of the 40 cells are filled.
  const int filled = percent * kBarWidth / 100;
  const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-');
  std::fprintf(stderr, "\r%s [%s] %3d%%", m_label, bar.c_str(), percent);
  std::fflush(stderr);
  m_drawn = true;
}

void CScanProgressBar::Finish() {
  if (!m_drawn) return;
  // Resetting m_shownPercent makes the next Draw print again even at the same percent.
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 24, "");
  std::fflush(stderr);
  m_drawn = false;
  m_shownPercent = -1;
}

}  // namespace cli
}  // namespace restavo
