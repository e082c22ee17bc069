#!/usr/bin/env bash
# What case-blind names cost in a large directory: a screen naming 132 pictures (names the picture
# line upper-cases) among 5,140 files, stored in lower case (found case-blind) and in upper case (found
# as written).
#   bench/resolver_runs.sh [KELPY_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
kelpy=${1:-}
if [ -z "$kelpy" ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-release -j 8 --target kelpy >/dev/null
  kelpy=$PWD/build-release/kelpy
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Picture names as stored in each directory.
declare -A stored=([other-case]=pic%s.pcx [disk-case]=PIC%s.PCX)
for case in other-case disk-case; do
  mkdir "$dir/$case"
  cd "$dir/$case"
  for i in $(seq 1 5006); do : >"FILLER$i.DAT"; done
  for i in $(seq -w 1 132); do printf 'not a picture' >"$(printf "${stored[$case]}" "$i")"; done
  for i in $(seq -w 1 132); do printf 'H pic%s.pcx\r\n' "$i"; done >screen.scr
  : >events
  best=
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$kelpy" --headless --events events screen.scr >/dev/null
    took=$((($(date +%s%N) - start) / 1000))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  printf '%-10s %d files, best of 5: %d.%06d s\n' "$case" "$(ls | wc -l)" $((best / 1000000)) $((best % 1000000))
done
