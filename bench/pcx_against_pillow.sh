#!/usr/bin/env bash
# A 640x480 256-colour photo-like PCX shown by the kit from its file, beside Pillow decoding the same
# file alone, in one run. Pillow is looked for in python3 and in the system's /usr/bin/python3 (Debian's
# python3-pil, for this measurement only); without it the kit's figures are printed on their own.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j8 >/dev/null
bench=$PWD/build-release/kelpy_bench

python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import PIL' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "Pillow not found; the kit's own figures (compare with about 0.8 ms):"
  "$bench" --benchmark_filter='Pcx' --benchmark_min_time=0.5
  exit 0
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
photo=$dir/PHOTO.PCX
# The same picture the kit's benchmark makes: a gradient under noise, as a photo has few runs.
"$python" - "$photo" <<'EOF'
import sys
from PIL import Image

seed, pixels = 1, bytearray()
for y in range(480):
    for x in range(640):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        noise = (seed >> 16) % 9 - 4
        pixels.append(((x * 3 + y * 2) // 8 + noise) & 0xFF)
image = Image.frombytes("P", (640, 480), bytes(pixels))
image.putpalette([c for i in range(256) for c in (i, 255 - i, i * 7 % 256)])
image.save(sys.argv[1], format="PCX")
EOF

pillow_ms=$("$python" - "$photo" <<'EOF'
import sys, timeit
from PIL import Image

def decode():
    with Image.open(sys.argv[1]) as image:
        image.load()

runs = 200
best = min(timeit.repeat(decode, number=runs, repeat=5)) / runs
print(f"{best * 1e3:.3f}")
EOF
)
# Medians of five repetitions, in milliseconds, by benchmark name.
figures=$(KELPY_BENCH_PCX=$photo "$bench" --benchmark_filter='Pcx' --benchmark_min_time=0.5 \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '{ gsub(/"/, "", $1) } $1 ~ /_median$/ { sub(/_median$/, "", $1); print $1, $3 }')
echo "Pillow decoding the file alone: $pillow_ms ms (best of 5 x 200)"
echo "$figures" | awk -v pil="$pillow_ms" '{
  printf "kelpy %-20s %.3f ms  (%.2f x Pillow)\n", $1, $2, $2 / pil
}'
echo "(DecodePcx: rows to no page; ShowPcxBytes: decoded and drawn from memory; ShowPcx: from the file)"
