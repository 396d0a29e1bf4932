#!/usr/bin/env bash
# A bounded libFuzzer run of one target for SECONDS, from its ARGS file (the
# binary, its options, "--", its seed and regression folders, one a line).
# New inputs go to CORPUS, made afresh unless KEEP is set; what the run finds
# goes beside it as CORPUS.crash-* (or .timeout-*, .leak-*, .oom-*).
# usage: bounded_run.sh ARGS CORPUS SECONDS [KEEP]
set -eu
args=$1 corpus=$2 seconds=$3 keep=${4:-}
mapfile -t lines <"$args"
bin=${lines[0]}
options=() inputs=() past=
for line in "${lines[@]:1}"; do
  if [ -z "$line" ]; then
    continue
  elif [ "$line" = -- ]; then
    past=1
  elif [ -n "$past" ]; then
    inputs+=("$line")
  else
    options+=("$line")
  fi
done
[ -n "$keep" ] || rm -rf "$corpus"
mkdir -p "$corpus"
exec "$bin" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$corpus." "$corpus" "${inputs[@]}"
