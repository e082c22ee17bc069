#!/usr/bin/env bash
# Throughput of the screen search against grep, side by side in one run.
#
# Makes a presentation of 100 screens whose 'tv' screens name about 20 MB of Live Text files, then
# times, in turn, a whole headless search for a phrase found nowhere (from the F key to "Nothing
# found.", then the window closed) and `grep -F -i -c` for the same phrase over the same files.
# grep runs in the C locale (its fastest honest setting: bytes, ASCII case folding, as the search
# folds) and, for comparison, in the UTF-8 locale. Each is run in turn with kelpy, on one processor:
# the script pins its own shell (taskset), which the commands inherit, so that no program started to
# pin them is counted in their time. Prints the median time of each, the bytes per second, and the ratios.
#
# Each process's time holds its start and end as well (some 4 to 7 ms here, most of it the system's):
# the search's own time is also given, the same on both sides. For kelpy it is the run less the same run
# without the search (the first screen shown, then the window closed), for grep the run less grep over
# one empty file.
#
# How the files came to be written decides how the system's page cache holds them, and so what a
# read of them costs both sides. Copied (cp), as a presentation is installed, a file lies in the cache
# in large pieces; written 4 KB at a time (awk's output), in 4 KB pages, which cost the system about
# 1.4 us each to read here, some 8 ms for the 20 MB. The main figures are over copies; the same runs
# over the files as awk wrote them (hard links in `pieces/`) are printed after them.
#
# A run that ends on another screen than the run before it rewrites "resume", and the rewrite waits for the
# disk (a sync of the file and of its directory): that is no part of the search. So the run without the
# search plays from a directory of its own (links to the same files), and the search's own "resume"
# keeps the screen it ends on. The search is also timed as a run that rewrites "resume" (the run without
# the search played first, untimed, in the same directory), for the cost of that rewrite.
#
# Usage: bench/search_throughput.sh [REPETITIONS]   (default 15; KELPY=path uses that binary;
#        SCREENS=N and MEGABYTES=M change the presentation; KEEP=DIR leaves it in DIR)
set -euo pipefail
[ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or later is needed (EPOCHREALTIME)" >&2; exit 2; }
cd "$(dirname "$0")/.."
reps=${1:-15}
if [ -z "${KELPY:-}" ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-release -j 8 --target kelpy >/dev/null
  KELPY=$PWD/build-release/kelpy
fi

screens=${SCREENS:-100}
megabytes=${MEGABYTES:-20}
if [ -n "${KEEP:-}" ]; then
  dir=$KEEP
  mkdir -p "$dir"
else
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
cd "$dir"
phrase="silver kettle"

# Every fourth screen opens a Live Text window; its file is the last word of the 'tv' line, where the
# search looks for it. Each file holds an equal share of the megabytes: lines of 6 to 15 words, CR LF ended.
awk -v screens="$screens" -v megabytes="$megabytes" 'BEGIN {
  files = int(screens / 4)
  srand(7)
  n = split("the a keeper lamp light tower harbour ship rope anchor tide wave storm night coast " \
            "rock signal fog bell shore island window stair oil wick glass beam sea gull cliff", words, " ")
  for (k = 1; k <= screens; ++k) {
    name = sprintf("S%03d.SCR", k)
    print name "\r" > "bench.cfg"
    printf "O%d\r\nRF100 100 200 200\r\ntl20 300 DEFAULT\r\nScreen %d of the bench\r\n", k % 15 + 1, k > name
    if (k % 4 == 0) {
      text = sprintf("T%03d.TXT", k)
      printf "tv20 20 620 280 DEFAULT %s\r\n5 %s\r\n", text, text > name
      size = 0
      while (size < megabytes * 1024 * 1024 / files) {
        line = ""
        count = 6 + int(rand() * 10)
        for (w = 0; w < count; ++w) line = line (w ? " " : "") words[1 + int(rand() * n)]
        printf "%s\r\n", line > text
        size += length(line) + 2
      }
      close(text)
    }
    close(name)
  }
}'
printf 'wait 50\nkey f\n' >events.txt
for ((i = 0; i < ${#phrase}; ++i)); do
  c=${phrase:i:1}
  [ "$c" = " " ] && c=Space
  printf 'wait 50\nkey %s\n' "$c" >>events.txt
done
printf 'wait 50\nkey Enter\nwait 50\nkey x\nwait 50\nclose\n' >>events.txt
printf 'wait 50\nclose\n' >no-search.txt
: >empty.txt

files=(S*.SCR T*.TXT)
bytes=$(cat "${files[@]}" | wc -c)
rm -rf start-only pieces
mkdir start-only pieces
ln "${files[@]}" bench.cfg events.txt pieces/
for f in "${files[@]}"; do cp "$f" "$f.copy" && mv "$f.copy" "$f"; done
# Written out now, or the system would write the copies back to the disk during the timed runs.
sync
ln "${files[@]}" bench.cfg no-search.txt start-only/

# Microseconds taken by the command, its output dropped; the shell's own clock, so that no clock
# program started around the command is counted in its time.
timed() {
  local start end
  start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1 || true
  end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Warm the page cache and check that both find nothing and the search reached the last screen.
"$KELPY" --headless --events events.txt bench.cfg >/dev/null
(cd pieces && "$KELPY" --headless --events events.txt bench.cfg >/dev/null)
[ "$(tr -d '\r\n' <resume)" = "$screens" ] || { echo "the search did not reach the last screen" >&2; exit 1; }
! grep -F -i -q "$phrase" "${files[@]}" || { echo "the phrase is in the files" >&2; exit 1; }

kelpy_us=()
grep_c_us=()
grep_utf8_us=()
kelpy_start_us=()
grep_start_us=()
kelpy_rewrite_us=()
kelpy_pieces_us=()
grep_pieces_us=()
taskset -cp "${CPU:-2}" $$ >/dev/null
"$KELPY" --headless --events no-search.txt start-only/bench.cfg >/dev/null
for ((r = 0; r < reps; ++r)); do
  kelpy_us+=("$(timed "$KELPY" --headless --events events.txt bench.cfg)")
  grep_c_us+=("$(LC_ALL=C timed grep -F -i -c "$phrase" "${files[@]}")")
  grep_utf8_us+=("$(LC_ALL=C.UTF-8 timed grep -F -i -c "$phrase" "${files[@]}")")
  kelpy_start_us+=("$(cd start-only && timed "$KELPY" --headless --events no-search.txt bench.cfg)")
  grep_start_us+=("$(LC_ALL=C timed grep -F -i -c "$phrase" empty.txt)")
  "$KELPY" --headless --events no-search.txt bench.cfg >/dev/null
  kelpy_rewrite_us+=("$(timed "$KELPY" --headless --events events.txt bench.cfg)")
  kelpy_pieces_us+=("$(cd pieces && timed "$KELPY" --headless --events events.txt bench.cfg)")
  grep_pieces_us+=("$(cd pieces && LC_ALL=C timed grep -F -i -c "$phrase" "${files[@]}")")
done
kelpy_med=$(printf '%s\n' "${kelpy_us[@]}" | median)
grep_c_med=$(printf '%s\n' "${grep_c_us[@]}" | median)
grep_utf8_med=$(printf '%s\n' "${grep_utf8_us[@]}" | median)
kelpy_start_med=$(printf '%s\n' "${kelpy_start_us[@]}" | median)
grep_start_med=$(printf '%s\n' "${grep_start_us[@]}" | median)
kelpy_rewrite_med=$(printf '%s\n' "${kelpy_rewrite_us[@]}" | median)
kelpy_pieces_med=$(printf '%s\n' "${kelpy_pieces_us[@]}" | median)
grep_pieces_med=$(printf '%s\n' "${grep_pieces_us[@]}" | median)

awk -v bytes="$bytes" -v k="$kelpy_med" -v c="$grep_c_med" -v u="$grep_utf8_med" -v reps="$reps" \
  -v ks="$kelpy_start_med" -v gs="$grep_start_med" -v kr="$kelpy_rewrite_med" -v files="${#files[@]}" \
  -v kp="$kelpy_pieces_med" -v gp="$grep_pieces_med" 'BEGIN {
  printf "%d files (copied), %.1f MB, %d repetitions each in turn, pinned, medians:\n", files, bytes / 1e6, reps
  printf "  kelpy search               %8.2f ms  %8.1f MB/s\n", k / 1e3, bytes / (k / 1e6) / 1e6
  printf "  LC_ALL=C grep -F -i -c     %8.2f ms  %8.1f MB/s\n", c / 1e3, bytes / (c / 1e6) / 1e6
  printf "  LC_ALL=C.UTF-8 grep -F -i -c %6.2f ms  %8.1f MB/s\n", u / 1e3, bytes / (u / 1e6) / 1e6
  printf "speed of kelpy over grep: %.2f (C locale), %.2f (UTF-8 locale)\n", c / k, u / k
  printf "kelpy search rewriting \"resume\" %.2f ms: speed %.2f (C locale)\n", kr / 1e3, c / kr
  printf "without the start and end (kelpy without the search %.2f ms, grep of an empty file %.2f ms):\n", ks / 1e3, gs / 1e3
  printf "  kelpy search %.2f ms, LC_ALL=C grep %.2f ms: speed %.2f\n", (k - ks) / 1e3, (c - gs) / 1e3, (c - gs) / (k - ks)
  printf "the same files as written 4 KB at a time: kelpy search %.2f ms, LC_ALL=C grep %.2f ms: speed %.2f\n", kp / 1e3, gp / 1e3, gp / kp
}'
