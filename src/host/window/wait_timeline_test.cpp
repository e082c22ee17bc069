#include "host/window/wait_timeline.h"

#include <gtest/gtest.h>

namespace kelpy::host::detail {
namespace {

TEST(WaitTimeline, LateWakeUpsOfBackToBackWaitsDoNotAddUp) {
  WaitTimeline timeline;
  int64_t now = 5'000'123;
  const int64_t first = now;
  for (int i = 0; i < 1000; ++i) {
    const int64_t deadline = WaitDeadline(timeline, now, 3);
    now = deadline + 400;  // every wait wakes 0.4 ms late
  }
  EXPECT_EQ(timeline.last_deadline_us, first + 3'000'000);
}

TEST(WaitTimeline, AWaitAfterAPauseCountsFromItsOwnStart) {
  WaitTimeline timeline;
  EXPECT_EQ(WaitDeadline(timeline, 1'000, 10), 11'000) << "the first wait";
  EXPECT_EQ(WaitDeadline(timeline, 11'300, 10), 21'000) << "right after the first";
  EXPECT_EQ(WaitDeadline(timeline, 30'000, 10), 40'000) << "after 9 ms of other work";
  EXPECT_EQ(WaitDeadline(timeline, 40'000, 0), 40'000);
}

// The frames of a fade, each drawn just after a step's late wake-up, are shown from the steps'
// deadlines: they last the step's 20 ms each, however late each wake-up happened to be.
TEST(WaitTimeline, AFrameDrawnRightAfterAWaitIsShownFromItsDeadline) {
  WaitTimeline timeline;
  EXPECT_EQ(TimelineNow(timeline, 7'000), 7'000) << "before any wait";
  int64_t now = 1'000'900;
  int64_t shown = TimelineNow(timeline, now);
  for (const int64_t late : {1'900, 100, 1'200, 0, 1'999, 300}) {
    now = WaitDeadline(timeline, now, 20) + late;
    const int64_t next = TimelineNow(timeline, now);
    EXPECT_EQ(next - shown, 20'000) << "woken " << late << " us late";
    shown = next;
  }
  EXPECT_EQ(TimelineNow(timeline, timeline.last_deadline_us + 2'001), timeline.last_deadline_us + 2'001)
      << "after other work than drawing";
}

}  // namespace
}  // namespace kelpy::host::detail
