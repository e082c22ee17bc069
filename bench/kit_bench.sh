#!/usr/bin/env bash
# The Google Benchmark programs (bench/*.cpp, built as kelpy_bench) pinned to one processor, every
# benchmark repeated REPS times in random interleaving (so the measured and its reference alternate),
# then the median of each and the ratio of each measured benchmark to its reference (a plain loop or
# libc call compiled in the same binary with the same flags).
# Usage: bench/kit_bench.sh [FILTER]   (REPS=9 by default; CPU=2; BENCH=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
filter=${1:-.}
if [ -z "${BENCH:-}" ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-release -j8 --target kelpy_bench >/dev/null
  BENCH=$PWD/build-release/kelpy_bench
fi
out=$(mktemp)
trap 'rm -f "$out" "$out.err"' EXIT
taskset -c "${CPU:-2}" "$BENCH" --benchmark_filter="$filter" --benchmark_repetitions="${REPS:-9}" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=console --benchmark_color=false >"$out" 2>"$out.err" || { cat "$out.err" >&2; exit 1; }
# Each measured benchmark and its reference.
pairs="BM_FullScreenRect BM_ReferenceMemsetScreen
BM_FullScreenPut BM_ReferenceMemcpyScreen
BM_PageCopy BM_ReferenceMemcpyScreen
BM_Lines1000 BM_ReferencePlainBresenham1000
BM_TextLine BM_ReferencePlainGlyphBlit
BM_GetPutImage BM_ReferenceRowwiseMemcpy200x150
DecodePcx640x480 ReferencePlainPcxRle640x480
LzwCompress16Colours ReferenceMemcpyFrame
LzwCompress256Colours ReferenceMemcpyFrame
ScanWidest16MB ReferenceMemchr16MB
ScanWidest16MB ReferencePlainLoop16MB
ScanSse2_16MB ReferenceMemchr16MB
ResolveOtherCase/5140 ResolveDiskCase/5140
ResolveOtherCase/100000 ResolveDiskCase/100000
ResolveDiskCase/100000 ReferenceStatDiskCase/100000"
awk -v pairs="$pairs" '
  function ns(value, unit) { return value * (unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1) }
  $1 ~ /_median$/ {
    name = $1; sub(/_median$/, "", name)
    cpu[name] = ns($4, $5)
    printf "%-36s %14.0f ns (median cpu)\n", name, cpu[name]
  }
  END {
    print ""
    n = split(pairs, lines, "\n")
    for (i = 1; i <= n; ++i) {
      split(lines[i], pair, " ")
      if ((pair[1] in cpu) && (pair[2] in cpu))
        printf "%-26s over %-32s %6.2f\n", pair[1], pair[2], cpu[pair[1]] / cpu[pair[2]]
    }
  }' "$out"
