#!/usr/bin/env bash
# A project saved with a gravity that is not a number, as a new user meets it: the editor opens on
# it and closes as on any state, showing the default gravity.
#
#   tests/e2e/state_from/nan_gravity.sh KINETARA_HOST BUNDLE STATE
set -uo pipefail
host="$1" bundle="$2" state="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if "$host" editor "$bundle" --from "$state" --params-out "$work/params.txt" --out "$work/window.png" > "$work/editor.txt" 2>&1; then
    gravity="$(awk -F '\t' '$2 == "gravity" { print $5 }' "$work/params.txt")"
    [[ "$gravity" == "9.81"* ]] || fail "the editor shows gravity \"$gravity\", not its default 9.81"
else
    fail "the editor on the state did not close normally: $(cat "$work/editor.txt")"
fi

[ "$failures" -eq 0 ] && echo "PASS: the editor opened and closed on a NaN-gravity state and shows the default gravity"
exit $((failures == 0 ? 0 : 1))
