#!/usr/bin/env bash
# What case-blind names cost in a large directory: a screen naming 132 pictures (names the picture
# line upper-cases) among 5,140 files, stored in lower case (found case-blind) and in upper case (found
# as written).
#   bench/resolver_runs.sh [KELPY_BINARY]   (KELPY=binary does the same)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
KELPY=${1:-${KELPY:-}}
if [ -n "$KELPY" ]; then kelpy=$KELPY; else release_kelpy kelpy; fi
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
  best=$(($(best_of_five_ns "$kelpy" --headless --events events screen.scr) / 1000))
  printf '%-10s %d files, best of 5: %d.%06d s\n' "$case" "$(ls | wc -l)" $((best / 1000000)) $((best % 1000000))
done
