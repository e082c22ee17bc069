#!/usr/bin/env bash
# Whole-process timings of the demo played headless in auto mode, once round every screen
# (examples/demo/auto.txt): start-up, every screen and shutdown. With REFERENCE=binary (another
# build, for one made from an earlier commit in the same way) the two run in turn, pinned to one
# processor, and the ratio of their medians is printed.
# Usage: bench/time_runs.sh [RUNS]   (default 21; KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
source bench/lib.sh
release_kelpy
cd "$(dirname "$kelpy")/demo"  # the demo built beside the binary
this=("$kelpy" --headless --events auto.txt kelpy.cfg)
if [ -z "${REFERENCE:-}" ]; then
  echo "demo in auto mode: $(ms "$(in_turn_medians "$runs" this)") ms (median of $runs, pinned)"
  exit 0
fi
reference=("$REFERENCE" --headless --events auto.txt kelpy.cfg)
{ read -r this_us; read -r reference_us; } < <(in_turn_medians "$runs" this reference)
echo "demo in auto mode, medians of $runs, in turn, pinned:"
echo "  $kelpy: $(ms "$this_us") ms"
echo "  $REFERENCE: $(ms "$reference_us") ms"
awk -v a="$this_us" -v b="$reference_us" 'BEGIN { printf "time over the reference: %.2f\n", a / b }'
