// The recovery's progress on a terminal: the bar the engines move and the name
// of the file being recovered, as the GUI's status bar shows it, redrawn on
// one line of stderr.
#pragma once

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

  // Clears the line so that messages start on a fresh one.
  void Clear();
  void Finish();

  // The line as drawn, for a bar of `width` characters.
  static std::string Render(uint64_t position, uint64_t range, const std::string& name, int width);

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
};

}  // namespace cli
}  // namespace restavo
