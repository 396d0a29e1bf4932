#!/usr/bin/env bash
# Keeps the games, libraries and platform honest: only host/ (and the build
# tools and tests) may reach the host system directly.
set -u
root=${1:-.}
cd "$root" || exit 2
files=$(find . -path './build*' -prune -o -path ./host -prune -o -path ./tools -prune -o -path ./tests -prune \
        -o -path './.git' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | grep -v '_test\.cpp$' | grep -v '/tests/')
bad=0
headers='#include *<(SDL[^>]*|unistd\.h|fcntl\.h|termios\.h|signal\.h|csignal|pthread\.h|poll\.h|dirent\.h|dlfcn\.h|sys/[^>]*|png\.h|ctime|time\.h|chrono|thread|mutex|condition_variable|iostream|fstream|filesystem)>'
calls='(^|[^A-Za-z0-9_:.>])(std::)?(exit|_exit|abort|printf|fprintf|puts|fopen|time|system|getenv)[[:space:]]*\('
for f in $files; do
  if grep -n -E "$headers" "$f" /dev/null; then bad=1; fi
  hits=$(sed -e 's://.*$::' "$f" | grep -n -E "$calls")
  if [ -n "$hits" ]; then printf '%s\n' "$hits" | sed "s|^|$f:|"; bad=1; fi
done
if [ "$bad" != 0 ]; then
  echo "check_layers: the lines above reach the host system from outside host/" >&2
  exit 1
fi
exit 0
