#!/usr/bin/env bash
# Builds every fuzz target with clang, the whole project instrumented and under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each for SECONDS seconds (at most FUZZ_PARALLEL at a time, 6 by
# default), folds what it found that adds coverage into the corpus in fuzz/corpus/<target>/ (whose
# files stay), and prints a line of figures per target, its CPU time included. Inputs that crash, leak
# or hang are kept in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

scripts/setup.sh clang

# Absolute paths: the targets that work on files change their current directory.
build=$PWD/build-fuzz
corpora=$PWD/fuzz/corpus
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKELPY_FUZZ=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j 8 --target "${targets[@]}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# One target: fuzz from its corpus in a working copy, then add to the corpus what brings new coverage.
fuzz_one() {
  local target=$1 work=$build/work/$1 findings=$build/findings/$1
  rm -rf "$work" && mkdir -p "$work" "$findings" "$corpora/$target"
  cp -r "$corpora/$target/." "$work/"
  # Fork mode keeps going past an input that hangs or crashes and keeps it among the findings. The CPU
  # time counts the fuzzing processes that fork mode starts.
  local TIMEFORMAT='%U %S'
  { time "$build/fuzz/$target" "$work" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" -artifact_prefix="$findings/" \
    >"$build/$target.log" 2>&1 || true; } 2>"$build/$target.cpu"
  "$build/fuzz/$target" -merge=1 -timeout=10 "$corpora/$target" "$work" >"$build/$target.merge.log" 2>&1
}

parallel=${FUZZ_PARALLEL:-6}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  fuzz_one "$target" &
done
wait

for target in "${targets[@]}"; do
  log=$build/$target.log
  runs=$(grep -o 'exec/s: [0-9]*\|#[0-9]*' "$log" | grep '^#' | tail -1 | tr -d '#')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$build/findings/$target" -type f | wc -l)
  cpu=$(awk '{printf "%.0f", $1 + $2}' "$build/$target.cpu")
  printf '%-14s cpu %5s s  runs %-10s edges %-6s features %-7s corpus %-5s findings %s\n' "$target" "$cpu" \
    "${runs:-0}" "${cov:-0}" "${ft:-0}" "$(find "$corpora/$target" -type f | wc -l)" "$found"
done
