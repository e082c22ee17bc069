#!/usr/bin/env bash
# What --record adds to a headless run: the demo in auto mode once round every screen
# (examples/demo/auto.txt), timed with and without the recording, and the size of the GIF.
# The two runs go in turn, pinned to one processor; the medians of 11 are printed.
# Usage: bench/record_cost.sh   (KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
release_kelpy
gif=$(mktemp --suffix=.gif)
trap 'rm -f "$gif"' EXIT
cd "$(dirname "$kelpy")/demo"  # the demo built beside the binary
plain=("$kelpy" --headless --events auto.txt kelpy.cfg)
recorded=("$kelpy" --headless --events auto.txt --record "$gif" kelpy.cfg)
{ read -r plain_us; read -r recorded_us; } < <(in_turn_medians 11 plain recorded)
echo "plain: $(ms "$plain_us") ms; recorded: $(ms "$recorded_us") ms (medians of 11, in turn, pinned)"
"${recorded[@]}" >/dev/null
echo "recording: $(stat -c %s "$gif") bytes"
