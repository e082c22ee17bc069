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
# each, all on one processor ($CPU, default 2), or on any with CPU=none; prints the median wall time
# of each in microseconds, one a line, in the order given. Their output is dropped. The runs go from a
# subshell pinned with taskset, whose children inherit its processor, so no program started to pin a
# run is counted in its time; and the shell's own clock times each run, so no timing program is either.
# The arrays may have any names but the function's own, which begin with an underscore.
#   in_turn_medians RUNS ARRAY_NAME...
in_turn_medians() (
  [ -n "${EPOCHREALTIME:-}" ] || { echo "bash 5 or later is needed (EPOCHREALTIME)" >&2; exit 2; }
  _runs=$1
  shift
  [ "${CPU:-}" = none ] || taskset -cp "${CPU:-2}" "$BASHPID" >/dev/null
  declare -A _times=()
  for _name in "$@"; do
    declare -n _warm=$_name
    "${_warm[@]}" >/dev/null 2>&1 || true
    unset -n _warm
  done
  for ((_r = 0; _r < _runs; ++_r)); do
    for _name in "$@"; do
      declare -n _command=$_name
      _start=${EPOCHREALTIME/[.,]/}
      "${_command[@]}" >/dev/null 2>&1 || true
      _end=${EPOCHREALTIME/[.,]/}
      unset -n _command
      _times[$_name]+="$((_end - _start)) "
    done
  done
  for _name in "$@"; do
    # shellcheck disable=SC2086  # the times are words
    printf '%s\n' ${_times[$_name]} | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
  done
)

# Microseconds as milliseconds with two decimals.
ms() {
  awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'
}

# A virtual X server of the script's own for a window benchmark, with SDL's dummy sound driver unless
# told otherwise (a sound device that exists on any machine). Sets `work` (a temporary directory),
# `xvfb` and `player` (the player's process, for the script to set), and a trap that ends both and
# removes the directory. $1 names the script in its error line.
start_xvfb() {
  work=$(mktemp -d)
  xvfb=""
  player=""
  trap stop_xvfb EXIT
  # The server picks a free display number and writes it on the descriptor given.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "$1: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}

stop_xvfb() {
  [ -n "$player" ] && kill "$player" 2>/dev/null && wait "$player" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
