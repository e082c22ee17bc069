#!/usr/bin/env bash
# What --record adds to a headless run: the demo in auto mode once round every screen
# (examples/demo/auto.txt), timed with and without the recording, and the size of the GIF against
# gifsicle -O3 of the same GIF (scripts/setup.sh gifsicle installs it); then the MP4 of the same run,
# its time against the run's 154 s and its size.
# Uses farm-bench when it is installed, else a plain loop of `time`.
# Usage: bench/record_cost.sh   (KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
release_kelpy
gif=$(mktemp --suffix=.gif)
optimised=$(mktemp --suffix=.gif)
mp4=$(mktemp --suffix=.mp4)
trap 'rm -f "$gif" "$optimised" "$mp4"' EXIT
cd build-release/demo
plain=("$kelpy" --headless --events auto.txt kelpy.cfg)
recorded=("$kelpy" --headless --events auto.txt --record "$gif" kelpy.cfg)
if command -v farm-bench >/dev/null; then
  farm-bench -n 10 --vs "${plain[*]}" -- "${recorded[@]}"
else
  for _ in 1 2 3; do time "${plain[@]}" >/dev/null; time "${recorded[@]}" >/dev/null; done
fi
"${recorded[@]}" >/dev/null
echo "recording: $(stat -c %s "$gif") bytes"
if command -v gifsicle >/dev/null; then
  gifsicle -O3 "$gif" -o "$optimised" 2>/dev/null
  echo "gifsicle -O3 of it: $(stat -c %s "$optimised") bytes"
fi
for _ in 1 2 3; do
  /usr/bin/time -f "MP4: %e s wall, %U s user" "$kelpy" --headless --events auto.txt --record "$mp4" kelpy.cfg >/dev/null
done
echo "MP4: $(stat -c %s "$mp4") bytes"
