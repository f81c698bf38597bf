#!/usr/bin/env bash
# The RLC Circuit room as kinetara-host editor --room shows it: run with and without a MIDI note,
# the note releases the capacitor, so the switch closes, the scope glows along the elapsed part of
# the discharge with the cursor at its end, and the release and crossings are played as MIDI.
#
#   tests/e2e/editor_driver/room.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"

# At 1184 x 740 the guide is open and the room's view fills 252,123 to 891,638. A note at 0.5 s
# and a capture at 1.6 s: the discharge, slowed 200 times, has run about half of the scope's window.
run=(--size 1184x740 --room 5 --seconds 1.6)
switch='40x24+394+230'       # the switch blade: open, or closed across the wire
elapsed='250x210+300+355'    # the scope's first part, reached by then
ahead='80x210+765+355'       # its last part, not reached yet
cursor='240x9+520+563'       # below the curves, where the cursor crosses the scope's foot
column='237x230+916+196'     # the room's controls in the right column

if ! "$host" editor "$bundle" "${run[@]}" --out still.png > still.txt; then
    fail "the run without a note failed"; cat still.txt
fi
if ! "$host" editor "$bundle" "${run[@]}" --notes 60@0.5 --out note.png > note.txt; then
    fail "the run with a note failed"; cat note.txt
fi
[ "$failures" -eq 0 ] || exit 1

[ "$(differing still.png note.png "$switch")" -gt 30 ] || fail "the note did not close the switch"
[ "$(differing still.png note.png "$elapsed")" -gt 400 ] || fail "the scope does not glow along the elapsed discharge"
[ "$(differing still.png note.png "$ahead")" -lt 40 ] || fail "the scope changed beyond the elapsed discharge"
[ "$(differing still.png note.png "$cursor")" -gt 5 ] || fail "no cursor at the end of the elapsed discharge"
[ "$(differing still.png note.png "$column")" -lt 20 ] || fail "the room's controls changed with the note"
grep -qx $'midi notes\t0' still.txt || fail "the room sounded without a note: $(grep 'midi notes' still.txt)"
grep -qxE $'midi notes\t[1-9][0-9]*' note.txt || fail "the release played no MIDI: $(grep 'midi notes' note.txt)"

if [ "$failures" -ne 0 ]; then
    cat still.txt note.txt
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp ./*.png "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
