// Where a wait on the real clock ends. The system wakes a waiting program a little late, so a wait
// always lasts a little longer than asked; a wait that begins just after the previous one ended counts
// from that one's deadline rather than from the moment it begins, so the late wake-ups of many short
// waits (a tone run, a fade, a dissolve) do not add up.
#pragma once

#include <cstdint>

namespace kelpy::host::detail {

struct WaitTimeline {
  int64_t last_deadline_us = INT64_MIN / 2;  // no wait yet
};

// The deadline, in microseconds of the clock `now_us` is read from, of a wait of `ms` starting now.
int64_t WaitDeadline(WaitTimeline& timeline, int64_t now_us, uint32_t ms);
// Where on the timeline the player stands at `now_us`: the deadline of the wait that ended just
// before, which a wait starting now would count from, or `now_us` itself. A picture drawn between two
// back-to-back waits is shown from there, so the pictures of a fade last their steps exactly.
int64_t TimelineNow(const WaitTimeline& timeline, int64_t now_us);

}  // namespace kelpy::host::detail
