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
  (cd "$variant" && ctest --output-on-failure -j "$jobs" --timeout 300)
done

# The browser's and node's build, against the native build just tested (scripts/web.sh installs what
# it needs on the first run).
KELPY_NATIVE_BUILD=build scripts/web.sh --test
