// A progress bar target for the engines' progress messages (PBM_*): a percent
// bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

#include "platform/message_target.h"

namespace restavo {
namespace cli {

class CScanProgressBar : public CMessageTarget {
 public:
  // `label` precedes the bar ("scanning", "extracting").
  explicit CScanProgressBar(const char* label);
  ~CScanProgressBar() override;

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Clears the bar's line (once drawn).
  void Finish();

  int Percent() const;

 private:
  void Draw();

  const char* m_label;
  bool m_enabled;
  bool m_drawn;
  int64_t m_low;
  int64_t m_high;
  int64_t m_position;
  int64_t m_step;
  int m_shownPercent;
};

}  // namespace cli
}  // namespace restavo
