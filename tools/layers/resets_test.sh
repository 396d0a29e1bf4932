#!/usr/bin/env bash
# The reset check refuses an entry that leaves out a library it links and one
# that resets after starting, and lets through one that resets all first
# (nested namespaces and unqualified names resolved as C++ does).
set -u
root=$1
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/lib" "$tmp/game/build"
printf 'namespace lib {\nvoid Reset();\n}  // namespace lib\n' > "$tmp/lib/lib.h"
printf 'namespace game::build {\nvoid Reset();\n}  // namespace game::build\n' > "$tmp/game/build/build.h"
printf 'namespace game {\nvoid Reset();\n}  // namespace game\n' > "$tmp/game/game.h"
printf 'int Boot() { return machine::Boot(&game::build::Program); }\n' > "$tmp/game/build/main.cpp"
printf 'game/build/main.cpp game/build game lib platform/dos\n' > "$tmp/programs.txt"
entry() {  # the body of the entry, one statement a line
  { printf 'namespace game::build {\nnamespace {\nvoid Program() {}\n}  // namespace\n\nvoid Program() {\n'
    printf '  %s\n' "$@"; printf '}\n\n}  // namespace game::build\n'; } > "$tmp/game/build/program.cpp"
}
run() { "$root/tools/layers/resets.sh" "$tmp" "$tmp/programs.txt" 2>&1; }

entry 'Reset();  // its own' 'lib::Reset();' 'game::Reset();' 'lib::Start();' 'Play();'
out=$(run) || { echo "a complete entry was refused:"; echo "$out"; exit 1; }
entry 'Reset();' 'game::Reset();' 'lib::Start();'
out=$(run) && { echo "an entry without lib::Reset() passed"; exit 1; }
grep -q 'starts without lib::Reset()' <<<"$out" || { echo "$out"; exit 1; }
entry 'Reset();' 'game::Reset();' 'lib::Start();' 'lib::Reset();'
out=$(run) && { echo "a Reset after the start passed"; exit 1; }
grep -q 'calls lib::Reset() after it has started with: lib::Start();' <<<"$out" || { echo "$out"; exit 1; }
entry 'lib::Reset();' 'game::Reset();' 'Start();'
out=$(run) && { echo "an entry without its own Reset() passed"; exit 1; }
grep -q 'starts without game::build::Reset()' <<<"$out" || { echo "$out"; exit 1; }
exit 0
