#!/bin/sh
# The index's picture of a program: its first screen that waits for a key,
# drawn by the native program headless. The script holds only that picture,
# so the run ends there (exit code 255, as a run-out script ends).
# Usage: picture.sh PROGRAM DATA_DIR PNG
script="$3.script"
printf 'png %s\n' "$3" >"$script"
"$1" --headless --seed=1 --data-dir="$2" --script="$script" 2>/dev/null
rm -f "$script"
test -s "$3"
