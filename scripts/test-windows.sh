#!/usr/bin/env bash
# Runs the cross-built Windows tests (engine unit tests and end-to-end module tests) under Wine,
# on a private X display (Xvfb) and a Wine prefix inside the build folder.
#
#   scripts/test-windows.sh [build-dir] [extra ctest arguments...]
#
# Build first with scripts/build-windows.sh (default build-dir: build-windows).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-windows}"
shift || true
build="$(cd "$build" && pwd)"

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko (nothing here needs them; their installers would wait for a click) and no
# debugger: a crashing test fails at once instead of waiting in winedbg.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Wine's windows (the editor tests) need a display; take a free one.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"
echo "Wine display $DISPLAY, prefix $WINEPREFIX"
rm -f "$display_file"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1
fi
# Start the server before ctest: one started by a test would hold ctest's output pipe open.
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
wineboot >/dev/null 2>&1 || true

# Under heavy parallel load a Wine process now and then fails to start (exit with no output in a
# few milliseconds); such a test gets a second try. A real failure fails both.
common=(--test-dir "$build" --output-on-failure --timeout 600 --repeat until-pass:2)
windows='OnScreen|on_screen|EditorWindow|editor\.window'
ctest "${common[@]}" -j "$(nproc 2>/dev/null || echo 4)" -E "$windows" "$@"
# Every process of the prefix shares one desktop, where windows on top of each other take each
# other's clicks: the tests that click into their windows run one at a time.
ctest "${common[@]}" -j 1 -R "$windows" "$@"
