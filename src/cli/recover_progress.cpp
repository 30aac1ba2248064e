/*
 * Turns the engines' progress-bar and status messages into one line on stderr that is redrawn in
 * place. CBar and CFrame are the two message targets handed to the job. Each stores what its
 * message carries in the owning CTerminalProgress and then calls Draw. StartFile adds the previous
 * file's size to the finished total, and Draw turns the bar position into bytes of the current
 * file to show the amount and rate. When disabled, Draw and Clear return at once, but the state is
 * still kept.
 */
#include "cli/recover_progress.h"

#include <cstdio>

#include "cli/listed_text.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

namespace {
constexpr int kBarWidth = 16;  // room for the amount and the name on 80 columns
constexpr size_t kNameWidth = 40;
}  // namespace

LRESULT CTerminalProgress::CBar::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE32:
      // The range is high minus low, so a bar set to 0..200 has range 200; the position starts
      // again at 0.
      m_owner->m_range = static_cast<uint32_t>(lParam) - static_cast<uint32_t>(wParam);
      m_owner->m_position = 0;
      break;
    case PBM_SETPOS:
      m_owner->m_position = static_cast<uint32_t>(wParam);
      break;
    case PBM_DELTAPOS:
      m_owner->m_position += static_cast<uint32_t>(wParam);
      break;
    default:
      return 0;
  }
  m_owner->Draw();
  return 0;
}

LRESULT CTerminalProgress::CFrame::Send(UINT message, WPARAM wParam, LPARAM) {
  if (message != UM_RECOVER_STATUS) return 0;
  // The name is only valid during the call: keep a copy.
  m_owner->m_name = wParam != 0 ? ForTerminal(platform::CatalogueToUtf8(reinterpret_cast<const char*>(wParam))) : std::string();
  m_owner->m_position = 0;
  m_owner->m_range = 0;
  m_owner->Draw();
  return 0;
}

void CTerminalProgress::StartFile(uint64_t bytes) {
  // After StartFile(100) and then StartFile(50), 100 bytes count as done and the bar stands for
  // the other 50.
  m_doneBytes += m_fileBytes;
  m_fileBytes = bytes;
}

std::string CTerminalProgress::RenderAmount(uint64_t bytes, double seconds) {
  static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  const auto scaled = [](double value, char* out, size_t size) {
    size_t unit = 0;
    // 1536 bytes become "1.5 KiB"; amounts below 1024 get no decimals, as in "512 B"; TiB is the
    // largest unit, however big the value.
    while (value >= 1024.0 && unit + 1 < sizeof(kUnits) / sizeof(kUnits[0])) {
      value /= 1024.0;
      ++unit;
    }
    if (unit == 0)
      std::snprintf(out, size, "%.0f %s", value, kUnits[unit]);
    else
      std::snprintf(out, size, "%.1f %s", value, kUnits[unit]);
  };
  char amount[32], rate[32];
  scaled(static_cast<double>(bytes), amount, sizeof(amount));
  if (seconds <= 0.0) return amount;
  scaled(static_cast<double>(bytes) / seconds, rate, sizeof(rate));
  return std::string(amount) + "  " + rate + "/s";
}

std::string CTerminalProgress::Render(uint64_t position, uint64_t range, const std::string& name, int width,
                                      const std::string& amount) {
  // Position 30 of 120 gives 25%, which fills 4 of 16 characters; a zero range shows 0%.
  const uint64_t done = range == 0 ? 0 : (position >= range ? 100 : position * 100 / range);
  const int filled = static_cast<int>(done * static_cast<uint64_t>(width) / 100);
  std::string line = "[";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(width - filled), ' ');
  char percent[8];
  std::snprintf(percent, sizeof(percent), "%3u%%", static_cast<unsigned>(done));
  line += "] ";
  line += percent;
  line += ' ';
  if (!amount.empty()) line += amount + "  ";
  // Long names keep their end, which tells files apart; a cut never splits a
  // UTF-8 sequence.
  if (name.size() > kNameWidth) {
    size_t start = name.size() - kNameWidth;
    while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) ++start;
    line += "..." + name.substr(start);
  } else {
    line += name;
  }
  return line;
}

void CTerminalProgress::Draw() {
  if (!m_enabled) return;
  // The bar's units are the file's bytes, scaled down for big files.
  const uint64_t inFile = m_range == 0 ? 0
                          : m_position >= m_range
                              ? m_fileBytes
                              : static_cast<uint64_t>(static_cast<double>(m_fileBytes) * m_position / m_range);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  const std::string amount = RenderAmount(m_doneBytes + inFile, seconds);
  // Carriage return and erase-line put the new text over the old. No newline follows, so the next
  // draw replaces this one.
  std::fprintf(stderr, "\r\033[K%s", Render(m_position, m_range, m_name, kBarWidth, amount).c_str());
  std::fflush(stderr);
  m_drawn = true;
}

void CTerminalProgress::Clear() {
  if (!m_enabled || !m_drawn) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  m_drawn = false;
}

void CTerminalProgress::Finish() { Clear(); }

}  // namespace cli
}  // namespace restavo
