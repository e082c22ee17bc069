# Sourced by the whole-process benchmarks, from the top of the source tree.

# Sets `kelpy` to the binary the run times: $KELPY when it is set, else a Release build of it in
# build-release, made first (of the targets given, or of everything, which the demo needs).
release_kelpy() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build build-release -j8 --target "$@" >/dev/null
  else
    cmake --build build-release -j8 >/dev/null
  fi
  kelpy=${KELPY:-$PWD/build-release/kelpy}
}

# The fastest of five runs of the command, in nanoseconds; its output is dropped.
best_of_five_ns() {
  local best= start took
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    took=$(($(date +%s%N) - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}
