#!/usr/bin/env bash
# A long fuzzing run: builds the fuzz targets optimised under the address and
# undefined-behaviour sanitizers, then runs each for SECONDS (an hour by
# default) from a corpus kept between runs, one after another (PARALLEL=1:
# all at once). At the end, each target's executions, speed, coverage and
# findings. What crashes goes beside its corpus as <target>.crash-*; once the
# fault is mended, the input goes to tests/fuzz/regressions/<target>/.
# usage: tests/fuzz/long_run.sh [SECONDS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-3600}
[ $# -gt 0 ] && shift
build=$here/build/fuzz-long
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLTRIX_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
runs=$build/tests/fuzz/runs
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for a in "$runs"/*.args; do targets+=("$(basename "$a" .args)"); done
fi

run_one() {
  local name=$1 corpus=$build/corpus/$1 log=$build/logs/$1.log
  mkdir -p "$build/corpus" "$build/logs"
  "$here/tests/fuzz/bounded_run.sh" "$runs/$name.args" "$corpus" "$seconds" keep >"$log" 2>&1 || true
  local stats findings
  stats=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 || true)
  findings=$(find "$build/corpus" -maxdepth 1 -name "$name.*-*" | wc -l)
  printf '%-24s %s; findings: %s\n' "$name" "${stats:-no statistics: see $log}" "$findings"
}

if [ "${PARALLEL:-0}" = 1 ]; then
  for t in "${targets[@]}"; do run_one "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi
