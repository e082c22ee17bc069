#!/usr/bin/env bash
# Builds kelpy for the browser and for node:
#   build-web/kelpy-node   the headless player as WebAssembly, run by node with kelpy's own command line
#   build-web/site/        the page: index.html, its script, the player's js and wasm, the demo as demo.zip
#   scripts/web.sh                 installs what it needs, then builds both
#   scripts/web.sh --serve [PORT]  builds, then serves build-web/site on 127.0.0.1 (PORT 8080 by default)
#   scripts/web.sh --test          builds, then runs the web tests (web/tests: node against the native
#                                  player, and the page in headless Chromium)
# Emscripten and Chromium come from Debian. zlib, libpng and giflib are built from Debian's own
# sources into a cache outside the clone (KELPY_WEB_CACHE, by default ~/.cache/kelpy-web), one folder per
# set of versions, so that only the first run on a machine pays for them. The page's zip reader comes from
# npm at the version web/package-lock.json pins.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

serve=""
port=8080
run_tests=""
while [ $# -gt 0 ]; do
  case "$1" in
    --test)
      run_tests=yes
      ;;
    --serve)
      serve=yes
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then
        port=$2
        shift
      fi
      ;;
    *)
      echo "web.sh: unknown argument '$1' (usage: scripts/web.sh [--serve [PORT] | --test])" >&2
      exit 2
      ;;
  esac
  shift
done

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The native build's tools make the ROM font tables and the demo's fonts and pictures; emscripten, a node
# that runs it, and the browser for the page tests come from Debian.
extra=(emscripten dpkg-dev chromium)
command -v npm >/dev/null || extra+=(npm)
scripts/setup.sh "${extra[@]}"

# Debian's emscripten looks for its JavaScript helpers where Debian puts node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Source packages need a deb-src entry beside the binary one, with the same archive and key.
source_packages=(zlib libpng1.6 giflib)
if [ -z "$(apt-cache showsrc --only-source zlib 2>/dev/null | sed -n 's/^Version: //p')" ]; then
  list=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$list" ]; then
    echo "web.sh: no $list to take a deb-src entry from; add one for Debian's sources by hand" >&2
    exit 1
  fi
  sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/kelpy-web-src.sources >/dev/null
  $sudo apt-get update -qq
fi

source_version() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}
versions="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
for p in "${source_packages[@]}"; do
  versions+=" $p=$(source_version "$p")"
done
key=$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)
cache=${KELPY_WEB_CACHE:-$HOME/.cache/kelpy-web}/deps-$key
deps=$cache/prefix

build_deps() {
  echo "web.sh: building zlib, libpng and giflib for wasm into $cache (once per set of versions)"
  rm -rf "$cache"
  mkdir -p "$cache/src" "$deps"
  local p v
  for p in "${source_packages[@]}"; do
    # The newest version first; an archive that does not serve its sources (some security mirrors)
    # leaves the next one.
    for v in $(apt-cache showsrc --only-source "$p" | sed -n 's/^Version: //p' | sort -Vr); do
      if (cd "$cache/src" && apt-get source -qq --only-source "$p=$v" >/dev/null 2>&1); then
        echo "$p=$v" >>"$cache/fetched"
        continue 2
      fi
    done
    echo "web.sh: could not fetch the Debian source of $p" >&2
    exit 1
  done
  local src=$cache/src
  (
    cd "$src"/zlib-*/
    emconfigure ./configure --static --prefix="$deps" >/dev/null
    emmake make -j"$jobs" libz.a >/dev/null
    make install >/dev/null
  )
  (
    cd "$src"/libpng1.6-*/
    emcmake cmake -S . -B wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include" >/dev/null
    cmake --build wasm -j"$jobs" >/dev/null
    cmake --install wasm >/dev/null
  )
  (
    cd "$src"/giflib-*/
    local objects=()
    for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
      emcc -Os -c "$c.c" -o "$c.o"
      objects+=("$c.o")
    done
    emar rcs "$deps/lib/libgif.a" "${objects[@]}"
    cp gif_lib.h "$deps/include/"
  )
  rm -rf "$src"
  { printf '%s\n' "$versions"; cat "$cache/fetched"; } >"$cache/versions"
}
[ -f "$cache/versions" ] || build_deps

# The page's zip reader and the page tests' browser driver, at the versions web/package-lock.json pins.
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  touch web/node_modules
fi

# The demo's fonts and pictures are made by our own tools, which run here, so they come from a native
# build: build-web/native, or the one KELPY_NATIVE_BUILD names (the test command's own build/).
native=${KELPY_NATIVE_BUILD:-build-web/native}
if [ -z "${KELPY_NATIVE_BUILD:-}" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$native" -j "$jobs" --target kelpy demo
fi

emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE= -DKELPY_WEB_DEPS="$deps" >/dev/null
cmake --build build-web/wasm -j "$jobs"

# kelpy-node: the player's command line, run by node on the machine's own files.
cat >build-web/kelpy-node <<'SCRIPT'
#!/bin/sh
# The headless player as WebAssembly: node runs it on this machine's files, with kelpy's command line.
exec node --no-experimental-fetch "$(dirname "$0")/wasm/kelpy-node.js" "$@"
SCRIPT
chmod +x build-web/kelpy-node
# The demo beside it, as beside a native kelpy.
ln -sfn "$top/$native/demo" build-web/demo

# The site: the page, the player and the demo, ready for any static web server.
site=build-web/site
mkdir -p "$site"
cp web/index.html web/page.js build-web/wasm/kelpy-player.js build-web/wasm/kelpy-player.wasm "$site/"
cp web/node_modules/fflate/umd/index.js "$site/fflate.js"
cp web/node_modules/fflate/LICENSE "$site/fflate.LICENSE"
python3 - "$native/demo" "$site/demo.zip" <<'PY'
import os, sys, zipfile
folder, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out + ".new", "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            info = zipfile.ZipInfo(name, date_time=(1994, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read())
os.replace(out + ".new", out)
PY
echo "web.sh: built build-web/kelpy-node and $site/"

if [ -n "$run_tests" ]; then
  KELPY_NATIVE=$top/$native/kelpy KELPY_DEMO=$top/$native/demo \
    node --test web/tests/node.test.mjs web/tests/page.test.mjs
fi

if [ -n "$serve" ]; then
  echo "web.sh: serving $site at http://127.0.0.1:$port/ (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
