#!/usr/bin/env bash
# Proves the layer guard: each probe of probe.cpp builds as plain C++ and
# fails to build with the guard forced in, naming what it refused.
set -u
cxx=$1 root=$2
cases=14
probe() {  # n, extra flags...: the compiler's status and messages
  local n=$1; shift
  "$cxx" -std=c++20 -fsyntax-only "$@" -DPROBE="$n" "$root/tools/layers/probe.cpp" 2>&1
}
check() {
  local n=$1 out status
  if ! probe "$n" >/dev/null; then echo "probe $n does not build even without the guard"; return 1; fi
  out=$(probe "$n" -include "$root/tools/layers/guard.h"); status=$?
  if [ "$n" = 0 ]; then
    [ $status = 0 ] || { echo "the guard refuses a probe that reaches nothing:"; echo "$out"; return 1; }
  elif [ $status = 0 ] || ! grep -q reaches_the_host_system <<<"$out"; then
    echo "probe $n builds under the guard"; return 1
  fi
}
pids=()
for n in $(seq 0 $cases); do check "$n" & pids+=($!); done
bad=0
for p in "${pids[@]}"; do wait "$p" || bad=1; done
exit $bad
