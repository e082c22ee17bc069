#!/usr/bin/env bash
# Measures what an idle player costs in a window: the share of one core and the wake-ups a second of
# kelpy at the menu bar and at a single screen's final wait, under a virtual X server of its own.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-5}
kelpy="$build/kelpy"
[ -x "$kelpy" ] || { echo "idle_cpu: no $kelpy; build first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 2; }

source bench/lib.sh
start_xvfb idle_cpu

printf 'O1\r\nRF0 0 639 349\r\nO15\r\nti320 175 DEFAULT\r\nIdle\r\n' >"$work/idle.scr"
printf 'idle.scr\r\n' >"$work/idle.cfg"

# Time on a processor, in nanoseconds, of every thread (the scheduler's own count, finer than ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
# Voluntary and involuntary switches of every thread: each one is a wake-up.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s}'; }

measure() {
  local what=$1
  shift
  (cd "$work" && exec "$kelpy" "$@" >/dev/null 2>&1) &
  player=$!
  sleep 1.5  # the screen is drawn and the player has settled into its wait
  local t0 s0 c0 t1 s1 c1
  t0=$(date +%s.%N); c0=$(cpu_ns "$player"); s0=$(switches "$player")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ns "$player"); s1=$(switches "$player")
  kill "$player"; wait "$player" 2>/dev/null || true
  player=""
  awk -v what="$what" -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t0="$t0" -v t1="$t1" \
    'BEGIN { t = t1 - t0; printf "%-24s %7.4f %% of a core, %7.2f wake-ups a second\n", what, 100 * c / 1e9 / t, s / t }'
}

measure "menu bar" idle.cfg
measure "final wait" idle.scr
