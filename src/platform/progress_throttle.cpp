#include "platform/progress_throttle.h"

#include <algorithm>

#include "platform/unseen_sends.h"

namespace restavo {

LRESULT CProgressThrottle::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bar == nullptr) return 0;
  if (!SkipUnseenSends()) return m_bar->Send(message, wParam, lParam);
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      Flush();
      const LRESULT result = m_bar->Send(message, wParam, lParam);
      if (message == PBM_SETRANGE) {
        m_lower = static_cast<int64_t>(lParam & 0xFFFF);
        m_upper = static_cast<int64_t>((lParam >> 16) & 0xFFFF);
      } else {
        m_lower = static_cast<int32_t>(static_cast<uint32_t>(wParam));
        m_upper = static_cast<int32_t>(static_cast<uint32_t>(lParam));
      }
      // An inverted range is left to the bar: every position goes through.
      m_rangeKnown = m_lower <= m_upper;
      m_steps = StepsOfBar();
      m_shownKnown = false;
      m_position = Clamp(m_position);
      return result;
    }
    case PBM_SETPOS:
      if (!m_rangeKnown) break;
      return MoveTo(Clamp(static_cast<int32_t>(static_cast<uint32_t>(wParam))));
    case PBM_DELTAPOS: {
      const int64_t delta = static_cast<int32_t>(static_cast<uint32_t>(wParam));
      if (!m_rangeKnown) break;
      if (m_shownKnown) return MoveTo(Clamp(m_position + delta));
      // The bar answers with its position before the move: from then on the
      // position is known here.
      Flush();
      const LRESULT previous = m_bar->Send(message, wParam, lParam);
      m_position = Clamp(static_cast<int32_t>(previous) + delta);
      m_shown = m_position;
      m_shownKnown = true;
      return previous;
    }
    default:
      break;
  }
  // Anything else, or a position the bar alone can place: after what is held
  // back, and the bar's position is no longer known here.
  Flush();
  m_shownKnown = false;
  return m_bar->Send(message, wParam, lParam);
}

void CProgressThrottle::Flush() {
  if (m_bar == nullptr || !m_rangeKnown || !m_shownKnown || m_shown == m_position) return;
  SendPosition();
}

LRESULT CProgressThrottle::MoveTo(int64_t position) {
  if (!m_shownKnown) {
    m_position = position;
    return SendPosition();
  }
  const LRESULT previous = static_cast<LRESULT>(m_position);
  m_position = position;
  if (StepOf(position) != StepOf(m_shown)) SendPosition();
  return previous;
}

int64_t CProgressThrottle::Clamp(int64_t position) const { return std::clamp(position, m_lower, m_upper); }

int64_t CProgressThrottle::StepOf(int64_t position) const {
  const int64_t span = m_upper - m_lower;
  if (span <= 0) return 0;
  // Both factors stay below 2^33 and 2^10: no overflow.
  return (position - m_lower) * m_steps / span;
}

int64_t CProgressThrottle::StepsOfBar() const {
  const int64_t width = m_width ? m_width() : 0;
  return width > 0 ? std::min(width, kSteps) : kSteps;
}

LRESULT CProgressThrottle::SendPosition() {
  const LRESULT previous =
      m_bar->Send(PBM_SETPOS, static_cast<WPARAM>(static_cast<uint32_t>(static_cast<int32_t>(m_position))), 0);
  m_shown = m_position;
  m_shownKnown = true;
  return previous;
}

}  // namespace restavo
