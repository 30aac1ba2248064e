// CProgressThrottle: a progress-bar target in front of another that forwards
// a position only when the bar would show it differently: when its filled
// width moves by a pixel, given the bar's width, or else by a thousandth of
// the range. Each send across threads blocks the worker until the window has
// handled it, and an engine reports a position per record or cluster: tens
// of thousands of sends for a bar 150 pixels wide.
//
// Ranges and every other message go through at once, after any position
// held back, so the order the bar sees is kept; Flush() sends the last
// position held back, so the bar ends exactly where the engine left it.
// With unseen sends switched off (SkipUnseenSends) everything passes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/message_target.h"

namespace restavo {

class CProgressThrottle : public CMessageTarget {
 public:
  // The bar's width in pixels, asked again at each range (the bar may have
  // been resized since). The filled width is position * width / range, as
  // the bar reckons it; zero or less, or no function, falls back to kSteps.
  using WidthSource = std::function<int64_t()>;

  explicit CProgressThrottle(CMessageTarget* bar, WidthSource width = nullptr)
      : m_bar(bar), m_width(std::move(width)) {}

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sends the position held back, if any. The run calls it when the engine
  // returns, before it reports the end.
  void Flush();
  CMessageTarget* Bar() const { return m_bar; }

  // One thousandth of a range: the finest step the throttle lets through,
  // however wide the bar.
  static constexpr int64_t kSteps = 1000;

 private:
  // Takes the position the bar would now hold; sends it when it falls into
  // another step than the one shown, or when the bar's is not known. Returns
  // the previous position, as the bar would.
  LRESULT MoveTo(int64_t position);
  int64_t Clamp(int64_t position) const;
  int64_t StepOf(int64_t position) const;
  int64_t StepsOfBar() const;
  // Sends the engine's position; the bar's answer (its previous position).
  LRESULT SendPosition();

  CMessageTarget* m_bar;
  WidthSource m_width;
  // The steps of the current range: the bar's width, at most kSteps.
  int64_t m_steps = kSteps;
  // Known only after a range went through this throttle.
  bool m_rangeKnown = false;
  int64_t m_lower = 0;
  int64_t m_upper = 0;
  // The position the engine last set, and the one the bar was last sent
  // (unknown after a range, which may clamp it).
  int64_t m_position = 0;
  bool m_shownKnown = false;
  int64_t m_shown = 0;
};

}  // namespace restavo
