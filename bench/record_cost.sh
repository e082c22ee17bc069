#!/usr/bin/env bash
# What --record adds to a headless run: the demo in auto mode once round every screen
# (examples/demo/auto.txt), timed with and without the recording, and the size of the GIF against
# gifsicle -O3 of the same GIF (scripts/setup.sh gifsicle installs it); then the MP4 of the same run,
# its time and its size. The two GIF runs go in turn, pinned to one processor (the whole work of the
# recording), then in turn unpinned (the time a user waits, with the coding threads beside the
# player's); the medians of 11 are printed.
# Usage: bench/record_cost.sh   (KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
release_kelpy
gif=$(mktemp --suffix=.gif)
optimised=$(mktemp --suffix=.gif)
mp4=$(mktemp --suffix=.mp4)
trap 'rm -f "$gif" "$optimised" "$mp4"' EXIT
cd "$(dirname "$kelpy")/demo"  # the demo built beside the binary
plain=("$kelpy" --headless --events auto.txt kelpy.cfg)
recorded=("$kelpy" --headless --events auto.txt --record "$gif" kelpy.cfg)
{ read -r plain_us; read -r recorded_us; } < <(in_turn_medians 11 plain recorded)
echo "plain: $(ms "$plain_us") ms; recorded: $(ms "$recorded_us") ms (medians of 11, in turn, pinned)"
{ read -r plain_us; read -r recorded_us; } < <(CPU=none in_turn_medians 11 plain recorded)
echo "plain: $(ms "$plain_us") ms; recorded: $(ms "$recorded_us") ms (medians of 11, in turn, unpinned)"
"${recorded[@]}" >/dev/null
echo "recording: $(stat -c %s "$gif") bytes"
if command -v gifsicle >/dev/null; then
  gifsicle -O3 "$gif" -o "$optimised" 2>/dev/null
  echo "gifsicle -O3 of it: $(stat -c %s "$optimised") bytes;" \
    "the recording is $(awk -v a="$(stat -c %s "$gif")" -v b="$(stat -c %s "$optimised")" 'BEGIN { printf "%.3f", a / b }')x"
fi
for _ in 1 2 3; do
  /usr/bin/time -f "MP4: %e s wall, %U s user" "$kelpy" --headless --events auto.txt --record "$mp4" kelpy.cfg >/dev/null
done
echo "MP4: $(stat -c %s "$mp4") bytes"
