#!/usr/bin/env bash
# Wake-ups of a program waiting in a window: every thread's context switches
# (voluntary and not, from /proc/PID/task/*/status) over a stretch of seconds,
# under a private Xvfb, once the program has settled at its first prompt.
# usage: [WAKEUPS_SETTLE=S] tests/bench/wakeups.sh EXECUTABLE [SECONDS] [PROGRAM OPTIONS...]
set -eu
exe=$1; seconds=${2:-10}; shift $(( $# >= 2 ? 2 : 1 ))
command -v Xvfb >/dev/null || { echo "wakeups: needs Xvfb (apt-get install xvfb)" >&2; exit 1; }
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
data=$(mktemp -d)
trap 'kill $pid $xvfb 2>/dev/null; rm -rf "$data"' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$exe" --window --hold=0 --data-dir="$data" "$@" </dev/null >/dev/null 2>&1 & pid=$!
sleep "${WAKEUPS_SETTLE:-3}"  # the program is at its prompt, its sound over
switches() { cat /proc/$pid/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
before=$(switches)
sleep "$seconds"
after=$(switches)
echo "$(basename "$exe"): $(( after - before )) context switches in $seconds s, $(awk -v n=$(( after - before )) -v s="$seconds" 'BEGIN { printf "%.1f", n / s }') a second"
