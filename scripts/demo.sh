#!/usr/bin/env bash
# Builds the player and the demo's fonts and pictures (not the tests or benchmarks), then plays the
# demo presentation in a window. Extra arguments go to kelpy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kelpy demo
cd build/demo
exec ../kelpy "$@" kelpy.cfg
