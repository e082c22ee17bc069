#!/usr/bin/env bash
# Key-to-screen latency of the window: under a virtual X server of its own, presses Down in a Live Text
# window through XTest and times each press to the window's next change on the screen (X's DAMAGE
# report of the window's new contents). Prints the median and 90th percentile over the presses, and the
# display frame they are to be within.
#   bench/window_latency.sh [BUILD_DIR] [PRESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
presses=${2:-200}
kelpy="$build/kelpy"
[ -x "$kelpy" ] || { echo "window_latency: no $kelpy; build first" >&2; exit 2; }
scripts/setup.sh libxtst-dev libxdamage-dev x11-xserver-utils

source bench/lib.sh
start_xvfb window_latency

c++ -std=c++20 -O2 -Wall -Wextra -Werror bench/key_to_screen.cc -o "$work/key_to_screen" -lXtst -lXdamage -lX11

# A Live Text window over a file long enough that every press scrolls it by a line.
for i in $(seq 1 $((presses + 100))); do printf 'Line %d of the notes\r\n' "$i"; done >"$work/notes.txt"
printf 'O1\r\nRF10 10 320 110\r\nO14\r\ntv20 20 300 100 DEFAULT\r\n10 notes.txt\r\n' >"$work/view.scr"
(cd "$work" && exec "$kelpy" view.scr >/dev/null 2>&1) &
player=$!
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"kelpy/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "window_latency: no window" >&2; exit 1; }
sleep 1  # the Live Text window is open and waiting for keys

refresh=$({ xrandr 2>/dev/null || true; } | awk '/\*/ {for (i = 1; i <= NF; i++) if ($i ~ /\*/) {sub(/[*+]+/, "", $i); print $i; exit}}')
"$work/key_to_screen" "$window" Down "$presses" | sort -n >"$work/latencies"
# Xvfb reports a rate of 0, for which the player takes a display frame to be 1/60 s.
awk -v refresh="${refresh:-0}" '{ v[NR] = $1 } END {
  if (refresh + 0 <= 0) refresh = 60
  printf "key to screen over %d presses: median %.2f ms, 90th percentile %.2f ms (a display frame: %.2f ms at %s Hz)\n",
         NR, v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.9 + 0.5)] / 1000, 1000 / refresh, refresh }' "$work/latencies"
