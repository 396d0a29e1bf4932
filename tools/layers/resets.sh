#!/usr/bin/env bash
# Each program's entry starts from clean state records: its body opens with the
# Reset of every library it links (the game's own included) and calls no Reset
# once it has started anything. A library left out keeps what an earlier run in
# the same process (a test, a fuzz target) left in its record.
#
# Usage: resets.sh ROOT PROGRAMS
# PROGRAMS, written by the top CMakeLists.txt: one line a program, its main.cpp
# and then the folders of the project libraries it links. The entry is the
# function main.cpp hands to the machine's Boot; a library's Reset is the
# `void Reset();` its folder's headers declare. The platform is left out: the
# machine's Boot resets it.
set -u
root=$1 programs=$2
cd "$root" || exit 2
bad=0

# "namespace function" for each `void Reset();` in the headers of a folder.
resets_of() {
  local h
  for h in "$1"/*.h; do
    [ -f "$h" ] || continue
    awk '
      /^namespace ([A-Za-z0-9_:]+ )?\{/ { stack[++n] = $2 == "{" ? "(anonymous)" : $2; next }
      /^\}  \/\/ namespace/ { if (n > 0) n--; next }
      /^void Reset\(\);/ {
        name = ""
        for (i = 1; i <= n; i++) name = name (i > 1 ? "::" : "") stack[i]
        print name
      }' "$h"
  done
}

while read -r main folders; do
  [ -n "$main" ] || continue
  dir=${main%/*}
  entry=$(grep -o -E 'Boot\(&[A-Za-z0-9_:]+\)' "$main" | head -n 1 | sed -E 's/^Boot\(&//; s/\)$//')
  if [ -z "$entry" ]; then echo "$main: no Boot(&entry) that names the program's entry"; bad=1; continue; fi
  func=${entry##*::}
  ns=${entry%"$func"}; ns=${ns%::}
  required=""
  for f in $folders; do
    case $f in platform|platform/*|host|host/*|fonts|tools|tests/support) continue ;; esac
    required="$required $(resets_of "$f" | tr '\n' ' ')"
  done
  # The entry's body: the definition of `void FUNC() {` inside namespace NS
  # in the main.cpp's folder, up to the brace that closes it.
  body=""
  for src in "$dir"/*.cpp; do
    case $src in *_test.cpp|*_bench.cpp|*_fuzz.cpp) continue ;; esac
    body=$(awk -v func_="$func" -v want="$ns" '
      /^namespace ([A-Za-z0-9_:]+ )?\{/ { stack[++n] = $2 == "{" ? "(anonymous)" : $2; next }
      /^\}  \/\/ namespace/ { if (n > 0) n--; next }
      inside && /^\}/ { exit }
      inside { sub(/\/\/.*/, ""); if ($0 ~ /[^ \t]/) print; next }
      $0 ~ "^void " func_ "\\(\\) \\{" {
        name = ""
        for (i = 1; i <= n; i++) name = name (i > 1 ? "::" : "") stack[i]
        if (name == want) inside = 1
      }' "$src")
    [ -n "$body" ] && { where=$src; break; }
  done
  if [ -z "$body" ]; then echo "$main: the entry $entry is not defined in $dir"; bad=1; continue; fi
  # Walk the statements: Resets first, resolved from the entry's namespace
  # as C++ looks names up (NS::Q, then its parents, then Q itself).
  done_list=" " started=""
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*(([A-Za-z0-9_]+::)*)Reset\(\)\; ]]; then
      q=${BASH_REMATCH[1]%::}
      if [ -n "$started" ]; then
        echo "$where: $entry calls ${q:+$q::}Reset() after it has started with: $started"; bad=1
      fi
      resolved="" p=$ns
      while :; do
        cand=$p${p:+${q:+::}}$q
        for r in $required; do [ "$r" = "$cand" ] && resolved=$cand; done
        [ -n "$resolved" ] || [ -z "$p" ] && break
        case $p in *::*) p=${p%::*} ;; *) p="" ;; esac
      done
      done_list="$done_list${resolved:-$q} "
    elif [ -z "$started" ]; then
      started=$(sed -E 's/^[[:space:]]+//' <<<"$line")
    fi
  done <<<"$body"
  for r in $required; do
    case $done_list in *" $r "*) ;; *)
      echo "$where: $entry (the entry of $main) starts without $r::Reset(), yet the program links it"; bad=1 ;;
    esac
  done
done <"$programs"
if [ "$bad" != 0 ]; then
  echo "resets: each program's entry must begin with the Reset of every library it links" >&2
  exit 1
fi
exit 0
