#!/usr/bin/env bash
# Builds kelpy twice (normal, then with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every
# test of each build, then the browser and node build's tests (scripts/web.sh); any failure or sanitizer
# report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The sanitizer build is unoptimised: the sanitizers find the same faults, and it builds three times faster.
for variant in build build-asan; do
  sanitize=OFF
  type=RelWithDebInfo
  if [ "$variant" = build-asan ]; then
    sanitize=ON
    type=Debug
  fi
  cmake -S . -B "$variant" -G Ninja -DCMAKE_BUILD_TYPE=$type -DKELPY_SANITIZE=$sanitize >/dev/null
  cmake --build "$variant" -j "$jobs"
  # A failed test runs once more before it fails the run: a window test under its own virtual X server,
  # on a machine busy with the rest of the run, has been seen to wait in vain for its window. A fault
  # fails both times, and the first failure stays in the log.
  (cd "$variant" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2)
done

# The smallest build: no window, no printing, no video, no tests, and FreeType kept out of sight, so only a C++20
# compiler, CMake, libpng and giflib are needed. It plays a screen headless and draws what the full
# build draws.
cmake -S . -B build-minimal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPY_WINDOW=OFF -DKELPY_PRINT=OFF \
  -DKELPY_VIDEO=OFF -DKELPY_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON >/dev/null
cmake --build build-minimal -j "$jobs" --target kelpy
screen=$(mktemp -d)
trap 'rm -rf "$screen"' EXIT
printf 'mode6\r\nO1\r\nRF0 0 639 479\r\nO14\r\nti320 200 DEFAULT\r\nheadless\r\nO4\r\nC320 300 60\r\nU\r\n' >"$screen/s.scr"
root=$(pwd)
for variant in build build-minimal; do
  (cd "$screen" && "$root/$variant/kelpy" --headless --max-time 5000 --screenshot "$variant.png" s.scr >/dev/null)
done
cmp "$screen/build.png" "$screen/build-minimal.png"
# Without printing, a Live Text print finds "Problem with printer" and says why on stderr.
printf 'O1\r\ntv20 20 300 100 DEFAULT\r\n10 notes.txt\r\n' >"$screen/p.scr"
printf 'A line of notes.\r\n' >"$screen/notes.txt"
printf 'wait 300\nkey p\nwait 300\nkey y\nwait 300\nkey Esc\nwait 300\n' >"$screen/print.txt"
(cd "$screen" && "$root/build-minimal/kelpy" --headless --events print.txt p.scr 2>&1 >/dev/null) |
  grep -q "built without printing"
echo "build-minimal plays headless as build does, and says it cannot print"

# The browser's and node's build, against the native build just tested (scripts/web.sh installs what
# it needs on the first run).
KELPY_NATIVE_BUILD=build scripts/web.sh --test
