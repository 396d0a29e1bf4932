#!/usr/bin/env bash
# ./dev web --serve on a port in use serves on the next free one and says so
# in one line, with no traceback. The builds are stand-ins (cmake, emcmake),
# so only the serving is real.
# usage: web_port_test.sh SOURCE_DIR
set -u
root=$1
for p in emscripten node-acorn python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { echo "skipped: $p is not installed (./dev web would install it)"; exit 77; }
done
tmp=$(mktemp -d)
mkdir -p "$tmp/bin" "$tmp/web/site"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/emcmake"
chmod +x "$tmp/bin/cmake" "$tmp/bin/emcmake"
echo hello >"$tmp/web/site/index.html"
# Hold a port, and serve at it.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$tmp/port" & holder=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port")
PATH=$tmp/bin:$PATH VOLTRIX_WEB_BUILD=$tmp/web setsid "$root/dev" web --serve --port="$port" >"$tmp/out" 2>&1 &
dev=$!
cleanup() { kill -- -"$dev" 2>/dev/null; kill "$holder" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
for _ in $(seq 100); do grep -q serving "$tmp/out" && break; sleep 0.1; done
fail() { echo "$1"; cat "$tmp/out"; exit 1; }
line=$(grep serving "$tmp/out") || fail "it did not serve"
[ "$(grep -c "$port" "$tmp/out")" = 1 ] || fail "not one line about the port"
! grep -q Traceback "$tmp/out" || fail "a traceback"
served=$(sed -n 's|.*http://localhost:\([0-9]*\)/.*|\1|p' <<<"$line")
[ "$served" != "$port" ] || fail "it took the port in use"
grep -q "port $port is in use" <<<"$line" || fail "it did not say the port was in use"
for _ in $(seq 50); do python3 -c "import urllib.request,sys; sys.exit(urllib.request.urlopen('http://127.0.0.1:$served/').read() != b'hello\n')" 2>/dev/null && exit 0; sleep 0.1; done
fail "nothing served at $served"
