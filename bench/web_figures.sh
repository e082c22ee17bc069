#!/usr/bin/env bash
# The browser build's figures, after scripts/web.sh has built it:
#   1. screens per second of the headless player as WebAssembly under node against the native
#      Release build (bench/screens_per_second.sh: medians of runs in turn, pinned; the two builds
#      alternately, three times each, the best kept);
#   2. the page's time from navigation to the demo's first frame, nothing cached, on 127.0.0.1;
#   3. the page's wasm (and js) gzipped;
#   4. the idle page's main-thread busy share at the demo's menu bar;
# and how closely the page keeps a chain of timed screens' time.
# Usage: bench/web_figures.sh [SCREENS]   (default 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
screens=${1:-2000}
source bench/lib.sh
release_kelpy
native=$kelpy
wasm=$PWD/build-web/kelpy-node
[ -x "$wasm" ] || { echo "web_figures.sh: run scripts/web.sh first" >&2; exit 1; }

rate() {
  KELPY=$1 bench/screens_per_second.sh "$screens" | sed -n 's/^\([0-9]*\) screens per second.*/\1/p'
}
best_native=0
best_wasm=0
for round in 1 2 3; do
  n=$(rate "$native")
  w=$(rate "$wasm")
  echo "round $round: native $n, wasm under node $w screens per second"
  [ "$n" -gt "$best_native" ] && best_native=$n
  [ "$w" -gt "$best_wasm" ] && best_wasm=$w
done
awk -v n="$best_native" -v w="$best_wasm" 'BEGIN {
  printf "screens per second, best of three: native %d, wasm under node %d (%.2fx)\n", n, w, w / n }'

(cd web && node bench/page_figures.mjs ../build-web/site 15)

for f in kelpy-player.wasm kelpy-player.js; do
  printf '%s: %d bytes, %d gzipped (-9)\n' "$f" "$(stat -c %s "build-web/site/$f")" \
    "$(gzip -9 -c "build-web/site/$f" | wc -c)"
done
