# shellcheck shell=bash
# Sourced by the whole-process benchmarks, from the top of the source tree.

# Sets `kelpy` to the binary the run times: $KELPY when it is set, else a Release build of it in
# build-release, made first (of the targets given, or of everything, which the demo needs). The demo
# the scripts play is the one built beside the binary.
release_kelpy() {
  if [ -n "${KELPY:-}" ]; then
    kelpy=$(realpath "$KELPY")
    return
  fi
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build build-release -j8 --target "$@" >/dev/null
  else
    cmake --build build-release -j8 >/dev/null
  fi
  kelpy=$PWD/build-release/kelpy
}

# The commands held in the arrays named, run in turn (A B A B ...) RUNS times after one warm-up run
# each, every run pinned to one processor ($CPU, default 2) with taskset; prints the median wall time
# of each in microseconds, one a line, in the order given. Their output is dropped. The shell's own
# clock times each run, so no timing program is counted in it.
#   in_turn_medians RUNS ARRAY_NAME...
in_turn_medians() {
  [ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or later is needed (EPOCHREALTIME)" >&2; return 2; }
  local runs=$1 name start end r
  shift
  local -A times=()
  for name in "$@"; do
    local -n warm=$name
    taskset -c "${CPU:-2}" "${warm[@]}" >/dev/null 2>&1 || true
    unset -n warm
  done
  for ((r = 0; r < runs; ++r)); do
    for name in "$@"; do
      local -n command=$name
      start=${EPOCHREALTIME/[.,]/}
      taskset -c "${CPU:-2}" "${command[@]}" >/dev/null 2>&1 || true
      end=${EPOCHREALTIME/[.,]/}
      unset -n command
      times[$name]+="$((end - start)) "
    done
  done
  for name in "$@"; do
    # shellcheck disable=SC2086  # the times are words
    printf '%s\n' ${times[$name]} | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
  done
}

# Microseconds as milliseconds with two decimals.
ms() {
  awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'
}
