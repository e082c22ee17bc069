#!/usr/bin/env bash
# Screens per second of a headless run: a chain of typical screens (a mode change, a picture, lines,
# a box, circles, a fill and text), each chaining to the next. The run of one screen is timed beside
# the run of the whole chain, so start-up and shutdown drop out of the figure.
# Usage: bench/screens_per_second.sh [SCREENS]   (default 2000; KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
screens=${1:-2000}
source bench/lib.sh
release_kelpy
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
demo=$(dirname "$kelpy")/demo  # the demo built beside the binary
cp "$demo/LOGO16.PCX" "$demo/SUNSET.PCX" "$dir"

# Screen i in the mode, picture and placement of its kind, chaining to screen i + 1 unless it is last.
write_screen() {
  local i=$1 last=$2
  local modes=(6 9 4 7) pictures=("HNLOGO16.PCX" "HNSUNSET.PCX 160 140" "H LOGO16.PCX" "HYSUNSET.PCX")
  local kind=$((i % 4))
  {
    echo "mode${modes[kind]}"
    echo "${pictures[kind]}"
    echo "O14"
    for y in 20 60 100 140 180; do echo "L10 $y 300 $((y + 30))"; done
    echo "T3"
    echo "L320 10 620 190"
    echo "T1"
    echo "O12"
    echo "R 20 210 300 300"
    echo "C160 255 30"
    echo "O9"
    echo "F160 255"
    echo "O15"
    echo "ti160 180 DEFAULT"
    echo "Screen $i of a typical presentation"
    echo "tl20 320 DEFAULT"
    echo "Lines, a box, a circle, a fill and text over a picture"
    if [ "$i" -lt "$last" ]; then echo "J S$((i + 1)).SCR"; fi
  } | sed 's/$/\r/' >"$dir/S$i.SCR"
}

for ((i = 0; i < screens; ++i)); do write_screen "$i" $((screens - 1)); done
printf 'mode6\r\n' >"$dir/ONE.SCR"

cd "$dir"
one_run=("$kelpy" --headless --screenshot last.png ONE.SCR)
chain_run=("$kelpy" --headless --screenshot last.png S0.SCR)
{ read -r one; read -r chain; } < <(in_turn_medians 5 one_run chain_run)
awk -v n="$screens" -v one="$one" -v chain="$chain" 'BEGIN {
  per = (chain - one) / n;
  printf "run of one screen: %.1f ms; run of %d screens: %.1f ms (medians of 5, in turn, pinned)\n", one / 1e3, n, chain / 1e3;
  printf "%.0f screens per second (%.0f us a screen)\n", 1e6 / per, per;
}'
