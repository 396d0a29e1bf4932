#!/usr/bin/env bash
# Keeps the layers honest: only host/ (and the build tools and tests) may
# reach the host system directly, and each folder includes only the folders
# tools/layers/includes.txt gives it. The compile-time half of the check is
# tools/layers/guard.h, forced into every target above the host seam.
set -u
root=${1:-.}
cd "$root" || exit 2
table=tools/layers/includes.txt
# The project's own sources: what git knows (build folders anywhere are not
# the project's), else every source below the root.
if git rev-parse --show-toplevel >/dev/null 2>&1; then
  all=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  all=$(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
fi
files=$(printf '%s\n' $all | grep -v -E '^(host|tools|tests|build[^/]*)/' |
        grep -v -E '_(test|bench|fuzz)\.(cpp|h)$' | sort | while read -r f; do
          [ -f "$f" ] && [ ! -f "${f%%/*}/CMakeCache.txt" ] && echo "$f"  # not a build folder's
        done)
bad=0
headers='#include *<(SDL[^>]*|unistd\.h|fcntl\.h|termios\.h|signal\.h|csignal|pthread\.h|poll\.h|dirent\.h|dlfcn\.h|sys/[^>]*|png\.h|ctime|time\.h|chrono|thread|mutex|condition_variable|iostream|fstream|filesystem)>'
calls='(^|[^A-Za-z0-9_:.>])(std::)?(exit|_exit|abort|printf|fprintf|puts|fopen|time|system|getenv)[[:space:]]*\('
for f in $files; do
  if grep -n -E "$headers" "$f" /dev/null; then bad=1; fi
  hits=$(sed -e 's://.*$::' "$f" | grep -n -E "$calls")
  if [ -n "$hits" ]; then printf '%s\n' "$hits" | sed "s|^|$f:|"; bad=1; fi
done
# The include table: "folder: entries" or "file: entries", an entry a folder
# (its own files, not its subfolders') or one header.
allowed=$(printf '%s\n' $files | awk -v table="$table" '
  BEGIN {
    while ((getline line < table) > 0) {
      sub(/#.*/, "", line)
      if (line !~ /:/) continue
      folder = line; sub(/:.*/, "", folder); gsub(/[ \t]/, "", folder)
      rest = line; sub(/^[^:]*:/, "", rest)
      known[folder] = 1; n = split(rest, e, /[ \t]+/)
      for (i = 1; i <= n; i++) if (e[i] != "") may[folder, e[i]] = 1
    }
  }
  function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
  {
    f = $0; d = dir(f)
    if (!(d in known)) { print f ": the folder " d " is not in " table; next }
    lineno = 0
    while ((getline line < f) > 0) {
      lineno++
      if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
      inc = line; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      if (inc !~ /\//) continue
      if (dir(inc) == d || (d, dir(inc)) in may || (d, inc) in may) continue
      if ((f, dir(inc)) in may || (f, inc) in may) continue
      print f ":" lineno ": " d " may not include " inc " (" table ")"
    }
    close(f)
  }')
if [ -n "$allowed" ]; then printf '%s\n' "$allowed"; bad=1; fi
if [ "$bad" != 0 ]; then
  echo "check_layers: the lines above reach past their layer" >&2
  exit 1
fi
exit 0
