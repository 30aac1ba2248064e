#include "platform/progress_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/unseen_sends.h"

namespace restavo {
namespace {

// A progress bar as the common control behaves: positions clamped to the
// range, a new range clamping the position, answers with the previous
// position. Records what it was sent, where it stood at each range, and
// every filled width it showed (position * width / range, in pixels).
class CModelBar : public CMessageTarget {
 public:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT previous = Handle(message, wParam, lParam);
    const int64_t span = static_cast<int64_t>(upper) - lower;
    const int64_t fill = span > 0 ? (static_cast<int64_t>(position) - lower) * width / span : 0;
    if (fills.empty() || fills.back() != fill) fills.push_back(fill);
    return previous;
  }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    ++sends;
    const int previous = position;
    switch (message) {
      case PBM_SETRANGE32:
        positionsBeforeRange.push_back(position);
        lower = static_cast<int>(wParam);
        upper = static_cast<int>(lParam);
        position = Clamp(position);
        break;
      case PBM_SETRANGE:
        positionsBeforeRange.push_back(position);
        lower = static_cast<int>(lParam & 0xFFFF);
        upper = static_cast<int>((lParam >> 16) & 0xFFFF);
        position = Clamp(position);
        break;
      case PBM_SETPOS:
        ++positionSends;
        position = Clamp(static_cast<int>(wParam));
        break;
      case PBM_DELTAPOS:
        ++positionSends;
        position = Clamp(position + static_cast<int>(wParam));
        break;
      default:
        others.push_back(message);
        return 0;
    }
    return previous;
  }
  int Clamp(int value) const { return std::max(lower, std::min(upper, value)); }

  int lower = 0;
  int upper = 100;
  int position = 0;
  int sends = 0;
  int positionSends = 0;
  std::vector<int> positionsBeforeRange;
  std::vector<UINT> others;
  int64_t width = 150;
  std::vector<int64_t> fills;
};

struct Step {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The shapes the engines send: a record walk by positions, a file copy by
// deltas, a range switch in mid-run, out-of-range values.
std::vector<Step> Positions(int upper, int count, int stride) {
  std::vector<Step> steps = {{PBM_SETRANGE32, 0, upper}};
  for (int i = 1; i <= count; ++i) steps.push_back({PBM_SETPOS, static_cast<WPARAM>(i * stride), 0});
  return steps;
}

std::vector<Step> Deltas(int upper, int count, int delta) {
  std::vector<Step> steps = {{PBM_SETRANGE32, 0, upper}, {PBM_SETPOS, 0, 0}};
  for (int i = 0; i < count; ++i) steps.push_back({PBM_DELTAPOS, static_cast<WPARAM>(delta), 0});
  return steps;
}

std::vector<Step> Joined(std::vector<Step> first, const std::vector<Step>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct ThrottleCase {
  std::string name;
  std::vector<Step> steps;
  int maxPositionSends;
};

std::vector<ThrottleCase> Cases() {
  return {
      {"walk of many records", Positions(200000, 200000, 1), 1001},
      {"walk ending short of the range", Positions(200000, 123457, 1), 1001},
      {"small range: every position shows", Positions(50, 50, 1), 50},
      {"copy by deltas", Deltas(1 << 20, 1 << 16, 16), 1002},
      {"copy with an odd last delta", Joined(Deltas(100003, 100000, 1), {{PBM_DELTAPOS, 3, 0}}), 1002},
      {"deltas past the end clamp", Deltas(5000, 6000, 1), 1002},
      {"range switch in mid-walk",
       Joined(Positions(100000, 54321, 1), Joined(Positions(70000, 69999, 1), {{PBM_SETPOS, 0, 0}})), 2004},
      {"16-bit range", {{PBM_SETRANGE, 0, static_cast<LPARAM>(60000) << 16}, {PBM_SETPOS, 30001, 0},
                        {PBM_SETPOS, 30002, 0}, {PBM_SETPOS, 70000, 0}, {PBM_SETPOS, 59999, 0}}, 4},
      {"negative and oversize positions", {{PBM_SETRANGE32, 0, 1000000}, {PBM_SETPOS, static_cast<WPARAM>(-5), 0},
                                           {PBM_SETPOS, 2000000, 0}, {PBM_DELTAPOS, static_cast<WPARAM>(-999999), 0}},
       3},
      {"positions before any range pass", {{PBM_SETPOS, 7, 0}, {PBM_DELTAPOS, 2, 0}, {PBM_SETPOS, 8, 0}}, 3},
      {"going back shows at once", Joined(Positions(100000, 100000, 1), {{PBM_SETPOS, 0, 0}, {PBM_SETPOS, 1, 0}}),
       1003},
  };
}

// The bar behind the throttle ends where a bar told everything ends, stands
// at the same place whenever a range arrives, and is sent at most about a
// thousand positions per range.
TEST(ProgressThrottle, BarEndsWhereEverySendWouldLeaveIt) {
  for (const ThrottleCase& testCase : Cases()) {
    SCOPED_TRACE(testCase.name);
    CModelBar direct;
    CModelBar throttled;
    CProgressThrottle throttle(&throttled);
    for (const Step& step : testCase.steps) {
      const LRESULT expected = direct.Send(step.message, step.wParam, step.lParam);
      const LRESULT answer = throttle.Send(step.message, step.wParam, step.lParam);
      EXPECT_EQ(expected, answer) << "message " << step.message;
    }
    throttle.Flush();
    EXPECT_EQ(direct.position, throttled.position);
    EXPECT_EQ(direct.positionsBeforeRange, throttled.positionsBeforeRange);
    EXPECT_LE(throttled.positionSends, testCase.maxPositionSends);
  }
}

// Told the bar's width, the throttle lets through exactly the positions that
// move the filled width: the bar shows every pixel step a bar told
// everything shows, in the same order, from about one send per pixel.
TEST(ProgressThrottle, BarOfKnownWidthShowsEveryFilledWidth) {
  for (const int64_t width : {int64_t{150}, int64_t{1}, int64_t{997}}) {
    for (const ThrottleCase& testCase : Cases()) {
      SCOPED_TRACE(testCase.name + ", " + std::to_string(width) + " pixels");
      CModelBar direct;
      CModelBar throttled;
      direct.width = throttled.width = width;
      CProgressThrottle throttle(&throttled, [&] { return width; });
      int ranges = 1;
      for (const Step& step : testCase.steps) {
        direct.Send(step.message, step.wParam, step.lParam);
        throttle.Send(step.message, step.wParam, step.lParam);
        if (step.message == PBM_SETRANGE || step.message == PBM_SETRANGE32) ++ranges;
      }
      throttle.Flush();
      EXPECT_EQ(direct.fills, throttled.fills);
      EXPECT_EQ(direct.position, throttled.position);
      EXPECT_LE(throttled.positionSends, std::min<int64_t>(testCase.maxPositionSends, ranges * (width + 3)));
    }
  }
}

// The width is asked again at each range, as the bar may have been resized;
// a width the bar cannot report falls back to thousandths of the range.
TEST(ProgressThrottle, WidthIsAskedAtEachRange) {
  CModelBar bar;
  int64_t width = 10;
  int asked = 0;
  CProgressThrottle throttle(&bar, [&] {
    ++asked;
    return width;
  });
  for (const Step& step : Positions(100000, 100000, 1)) throttle.Send(step.message, step.wParam, step.lParam);
  EXPECT_LE(bar.positionSends, 11);
  width = 0;
  bar.positionSends = 0;
  for (const Step& step : Positions(100000, 100000, 1)) throttle.Send(step.message, step.wParam, step.lParam);
  EXPECT_EQ(2, asked);
  EXPECT_GT(bar.positionSends, 900);
  EXPECT_LE(bar.positionSends, 1001);
}

TEST(ProgressThrottle, FlushSendsNothingWhenTheBarIsUpToDate) {
  CModelBar bar;
  CProgressThrottle throttle(&bar);
  throttle.Send(PBM_SETRANGE32, 0, 1000);
  throttle.Send(PBM_SETPOS, 1000, 0);
  const int sends = bar.sends;
  throttle.Flush();
  throttle.Flush();
  EXPECT_EQ(sends, bar.sends);
}

TEST(ProgressThrottle, OtherMessagesPassAfterThePositionHeldBack) {
  CModelBar bar;
  CProgressThrottle throttle(&bar);
  throttle.Send(PBM_SETRANGE32, 0, 100000);
  throttle.Send(PBM_SETPOS, 1, 0);
  throttle.Send(PBM_SETPOS, 2, 0);  // held back: the same thousandth
  EXPECT_EQ(1, bar.position);
  throttle.Send(PBM_SETSTEP, 10, 0);
  EXPECT_EQ(2, bar.position);
  EXPECT_EQ(std::vector<UINT>{PBM_SETSTEP}, bar.others);
}

TEST(ProgressThrottle, EverythingPassesWhenUnseenSendsAreKept) {
  SetSkipUnseenSends(false);
  CModelBar bar;
  CProgressThrottle throttle(&bar);
  for (const Step& step : Positions(100000, 5000, 1)) throttle.Send(step.message, step.wParam, step.lParam);
  SetSkipUnseenSends(true);
  EXPECT_EQ(5000, bar.positionSends);
}

}  // namespace
}  // namespace restavo
