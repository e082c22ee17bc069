#!/usr/bin/env bash
# What case-blind names cost in a large directory, whole runs: a screen naming 132 pictures (names
# the picture line upper-cases) among FILES files (default 100,000; the directory's last change an
# hour back), stored in lower case (found case-blind, by their lower-case spelling), in upper case
# (found as written) and in mixed case (found case-blind through one listing of the directory). The
# three runs go in turn, pinned; medians of 11.
#   bench/resolver_runs.sh [KELPY_BINARY]   (KELPY=binary does the same; FILES=N another size)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
KELPY=${1:-${KELPY:-}}
if [ -n "$KELPY" ]; then kelpy=$(realpath "$KELPY"); else release_kelpy kelpy; fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
files=${FILES:-100000}
# Picture names as stored in each directory.
declare -A stored=([other-case]=pic%s.pcx [disk-case]=PIC%s.PCX [mixed-case]=Pic%s.Pcx)
for case in other-case disk-case mixed-case; do
  mkdir "$dir/$case"
  (
    cd "$dir/$case"
    seq 1 $((files - 134)) | sed 's/^/FILLER/; s/$/.DAT/' | xargs touch
    for i in $(seq -w 1 132); do printf 'not a picture' >"$(printf "${stored[$case]}" "$i")"; done
    for i in $(seq -w 1 132); do printf 'H pic%s.pcx\r\n' "$i"; done >screen.scr
    : >events
    touch -d '1 hour ago' .
  )
done
cd "$dir"
other=(sh -c 'cd other-case && exec "$0" --headless --events events screen.scr' "$kelpy")
disk=(sh -c 'cd disk-case && exec "$0" --headless --events events screen.scr' "$kelpy")
mixed=(sh -c 'cd mixed-case && exec "$0" --headless --events events screen.scr' "$kelpy")
{ read -r other_us; read -r disk_us; read -r mixed_us; } < <(in_turn_medians 11 other disk mixed)
echo "$(ls other-case | wc -l) files in each directory; medians of 11, in turn, pinned:"
echo "  stored in lower case (case-blind):             $(ms "$other_us") ms"
echo "  stored as written (disk's case):               $(ms "$disk_us") ms"
echo "  stored in mixed case (case-blind, one listing): $(ms "$mixed_us") ms"
