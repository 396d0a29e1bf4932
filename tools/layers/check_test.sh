#!/usr/bin/env bash
# The include table refuses a game that reaches the host, a game file other
# than main.cpp that includes the host's options, and a folder nobody listed,
# and lets a downward include and a program's main.cpp through.
set -u
root=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tools/layers" "$tmp/voltrix" "$tmp/quombex" "$tmp/stray"
cp "$root/tools/layers/includes.txt" "$tmp/tools/layers/"
printf '#include "platform/runtime/runtime.h"\n#include "voltrix/voltrix.h"\n' > "$tmp/voltrix/good.cpp"
printf '#include "host/options.h"\n#include "quombex/quombex.h"\n' > "$tmp/quombex/main.cpp"
"$root/tools/check_layers.sh" "$tmp" >/dev/null 2>&1 || { echo "a downward include was refused"; exit 1; }
printf '#include "host/window/window.h"\n' > "$tmp/voltrix/bad.cpp"
printf '#include "host/options.h"\n' > "$tmp/quombex/game.cpp"
printf 'int x;\n' > "$tmp/stray/new.cpp"
out=$("$root/tools/check_layers.sh" "$tmp" 2>&1) && { echo "the check let everything through"; exit 1; }
grep -q 'voltrix/bad.cpp:1: voltrix may not include host/window/window.h' <<<"$out" || { echo "$out"; exit 1; }
grep -q 'quombex/game.cpp:1: quombex may not include host/options.h' <<<"$out" || { echo "$out"; exit 1; }
grep -q 'stray/new.cpp: the folder stray is not in' <<<"$out" || { echo "$out"; exit 1; }
exit 0
