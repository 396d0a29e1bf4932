#!/usr/bin/env bash
# Builds the site with Debian's emscripten into build/web (its own toolchain,
# no SDL, the page as the one front end). Usage: build.sh [NATIVE_BUILD_DIR]
# (whose headless programs draw the index's pictures).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
out=${VOLTRIX_WEB_BUILD:-$here/build/web}
native=${1:-}
# Debian's emscripten finds node's acorn module here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DVOLTRIX_TESTS=OFF \
  "-DCMAKE_CXX_FLAGS=-fexceptions -include $here/host/web/compat/charconv.h" -DVOLTRIX_WEB_NATIVE="$native" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" >&2
echo "$out/site"
