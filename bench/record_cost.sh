#!/usr/bin/env bash
# What --record adds to a headless run: the demo in auto mode once round every screen
# (examples/demo/auto.txt), timed with and without the recording, and the size of the GIF.
# Uses farm-bench when it is installed, else a plain loop of `time`.
# Usage: bench/record_cost.sh   (KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
release_kelpy
gif=$(mktemp --suffix=.gif)
trap 'rm -f "$gif"' EXIT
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
