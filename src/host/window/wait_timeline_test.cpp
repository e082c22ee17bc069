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

}  // namespace
}  // namespace kelpy::host::detail
