#!/usr/bin/env bash
# ./dev play keeps a program's files in the user's data folder, never in the
# build folder: a scripted QUOMBEX game played through it writes its top ten
# under $XDG_DATA_HOME/quombex, else ~/.local/share/quombex. The build is
# done already (a stand-in cmake), so nothing is said about building.
# usage: play_data_test.sh SOURCE_DIR QUOMBEX_EXE
set -u
root=$1 exe=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/build/quombex" "$tmp/home"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"; chmod +x "$tmp/bin/cmake"
cp "$exe" "$tmp/build/quombex/quombex"
touch "$tmp/build/CMakeCache.txt"
script=$root/tests/quombex/scripts/one-game.txt
play() { PATH=$tmp/bin:$PATH VOLTRIX_PLAY_BUILD=$tmp/build HOME=$tmp/home "$@" "$root/dev" play quombex \
           --headless --script="$script" >"$tmp/out" 2>&1; }
fail() { echo "$1"; cat "$tmp/out"; exit 1; }

play env XDG_DATA_HOME="$tmp/data" || fail "the game did not end well"
[ -s "$tmp/data/quombex/QUOMBEX.SCO" ] || fail "no top ten in \$XDG_DATA_HOME/quombex"
[ ! -e "$tmp/build/quombex/QUOMBEX.SCO" ] || fail "the top ten went to the build folder"
! grep -q building "$tmp/out" || fail "it said it was building"

play env -u XDG_DATA_HOME || fail "the game did not end well without XDG_DATA_HOME"
[ -s "$tmp/home/.local/share/quombex/QUOMBEX.SCO" ] || fail "no top ten in ~/.local/share/quombex"

# A folder given on the command line wins.
PATH=$tmp/bin:$PATH VOLTRIX_PLAY_BUILD=$tmp/build HOME=$tmp/home "$root/dev" play quombex --headless \
  --script="$script" --data-dir="$tmp/given" >"$tmp/out" 2>&1 || fail "the game did not end well with --data-dir"
[ -s "$tmp/given/QUOMBEX.SCO" ] || fail "--data-dir was not taken"
exit 0
