// The recovery's progress on a terminal: the bar the engines move and the name
// of the file being recovered, as the GUI's status bar shows it, redrawn on
// one line of stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/message_target.h"

namespace restavo {
namespace cli {

class CTerminalProgress {
 public:
  // `enabled` false (stderr is not a terminal) makes every call a no-op.
  explicit CTerminalProgress(bool enabled) : m_bar(this), m_frame(this), m_enabled(enabled) {}
  ~CTerminalProgress() { Finish(); }
  CTerminalProgress(const CTerminalProgress&) = delete;
  CTerminalProgress& operator=(const CTerminalProgress&) = delete;

  CMessageTarget* Bar() { return &m_bar; }      // the recovery progress bar
  CMessageTarget* Frame() { return &m_frame; }  // receives UM_RECOVER_STATUS

  // The engine starts on a file of `bytes` bytes: the bar's range stands for them.
  void StartFile(uint64_t bytes);

  // Clears the line so that messages start on a fresh one.
  void Clear();
  void Finish();

  // The line as drawn, for a bar of `width` characters; `amount` goes between
  // the percentage and the name.
  static std::string Render(uint64_t position, uint64_t range, const std::string& name, int width,
                            const std::string& amount = std::string());
  // "12.0 MiB  3.1 MiB/s": the bytes written so far and the rate since the start.
  static std::string RenderAmount(uint64_t bytes, double seconds);

 private:
  class CBar : public CMessageTarget {
   public:
    explicit CBar(CTerminalProgress* owner) : m_owner(owner) {}
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

   private:
    CTerminalProgress* m_owner;
  };
  class CFrame : public CMessageTarget {
   public:
    explicit CFrame(CTerminalProgress* owner) : m_owner(owner) {}
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

   private:
    CTerminalProgress* m_owner;
  };

  void Draw();

  CBar m_bar;
  CFrame m_frame;
  bool m_enabled;
  bool m_drawn = false;
  uint64_t m_position = 0;
  uint64_t m_range = 0;
  std::string m_name;
  uint64_t m_doneBytes = 0;  // files finished before the current one
  uint64_t m_fileBytes = 0;  // the current file
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace cli
}  // namespace restavo
