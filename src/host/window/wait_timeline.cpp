#include "host/window/wait_timeline.h"

namespace kelpy::host::detail {

namespace {

// Longer than a late wake-up, shorter than drawing between two waits that a person would notice.
constexpr int64_t kBackToBackUs = 2000;

}  // namespace

int64_t WaitDeadline(WaitTimeline& timeline, int64_t now_us, uint32_t ms) {
  timeline.last_deadline_us = TimelineNow(timeline, now_us) + int64_t{ms} * 1000;
  return timeline.last_deadline_us;
}

int64_t TimelineNow(const WaitTimeline& timeline, int64_t now_us) {
  return now_us - timeline.last_deadline_us <= kBackToBackUs ? timeline.last_deadline_us : now_us;
}

}  // namespace kelpy::host::detail
