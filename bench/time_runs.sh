#!/usr/bin/env bash
# Whole-process timings of headless runs: start-up, the demo presentation driven through every screen,
# and shutdown. Uses hyperfine when it is installed, else a plain loop of `time`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" >/dev/null
cd build-release/demo
events=$(mktemp)
trap 'rm -f "$events"' EXIT
# Every screen of the demo, its hot spots clicked, then Quit.
{
  printf 'wait 5000\nkey n\nwait 5000\nclick 320 152\n'
  for _ in 1 2 3 4 5; do printf 'wait 30000\nkey n\n'; done
  printf 'wait 5000\nclick 180 105\nwait 5000\nkey n\nwait 2000\nkey q\nwait 100\nkey y\n'
} >"$events"
run=(../kelpy --headless --events "$events" --screenshot last.png kelpy.cfg)
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 2 --output=null "${run[*]}"
else
  for _ in 1 2 3; do time "${run[@]}" >/dev/null; done
fi
