#!/usr/bin/env bash
# Plays the demo in Auto mode, headless, for HOURS hours of the player's clock (24 by default) and
# reports the peak and the final resident memory, sampled every SAMPLE seconds of real time, and when the
# peak was reached. Fails when they differ by more than 1 MB: a run that stays on must not grow (what
# one screen takes and gives back makes a few hundred kilobytes of difference).
#   scripts/soak.sh [HOURS]
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-24}
sample=${SAMPLE:-0.2}
if ! [[ $hours =~ ^[0-9]+$ ]] || [ "$hours" -lt 1 ]; then
  echo "usage: scripts/soak.sh [HOURS]" >&2
  exit 2
fi

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j 8 --target kelpy demo >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r build-release/demo/. "$dir/"
cd "$dir"

# Auto mode with two seconds a screen from the first menu bar on; the window is closed when the
# player's clock has run the hours (the events pending until then keep the run going), and the run's
# time limit lies beyond that.
ms=$((hours * 3600 * 1000))
printf 'wait 3000\nkey a\nwait 200\nkey 2\nwait 200\nkey Enter\nwait %d\nclose\n' "$ms" >soak-events.txt

start=$(date +%s)
"$OLDPWD/build-release/kelpy" --headless --max-time $((ms + 60000)) --events soak-events.txt kelpy.cfg >/dev/null &
pid=$!
peak=0
final=0
first=0
peak_at=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ] && [ "$rss" -gt 0 ]; then
    final=$rss
    [ "$first" -gt 0 ] || first=$rss
  fi
  if [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ]; then
    peak=$hwm
    peak_at=$(($(date +%s) - start))
  fi
  sleep "$sample"
done
wait "$pid"
status=$?
took=$(($(date +%s) - start))
echo "soak: ${hours} h of the player's clock in ${took} s, exit ${status}"
echo "resident memory: first sample ${first} KB, peak ${peak} KB (reached after ${peak_at} s)," \
  "final ${final} KB, peak - final $((peak - final)) KB"
[ "$status" -eq 0 ] && [ $((peak - final)) -le 1024 ]
