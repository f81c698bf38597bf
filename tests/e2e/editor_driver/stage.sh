#!/usr/bin/env bash
# The Particle Lab's Stage driven through kinetara-host editor as a user drives it: real X input to
# the window, and the effects seen only in what the window shows and what the plug-in plays. In
# zero gravity nothing moves by itself: a double-click adds a sphere that stays where it was added
# and stays silent; a drag carries it off and throws it into the walls, which it sounds.
#
#   tests/e2e/editor_driver/stage.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$(dirname "$0")/captures.sh"

# At 1184 x 740 the guide is open and the Stage fills 252,123 to 891,638; the chamber lies inside.
run=(--size 1184x740 --set gravity=0)
added='48x48+426+396'     # around the double-click at 450, 420
chamber='560x320+300+220'
column='237x420+916+206'  # the right column under its tabs

if ! "$host" editor "$bundle" "${run[@]}" --script "$here/added.steps" --out still.png > added.txt; then
    fail "the run that adds a sphere failed"; cat added.txt
fi
if ! "$host" editor "$bundle" "${run[@]}" --script "$here/thrown.steps" --params-out params.txt --out rules.png > thrown.txt; then
    fail "the run that throws a sphere failed"; cat thrown.txt
fi
[ "$failures" -eq 0 ] || exit 1

# A double-click adds a sphere where it was made, and nothing moves or sounds until it is thrown.
[ "$(differing before.png added.png "$added")" -gt 700 ] || fail "no sphere appeared at the double-click"
[ "$(differing added.png still.png "$chamber")" -eq 0 ] || fail "the chamber changed without input"
grep -qx $'midi notes\t0' added.txt || fail "a sphere at rest sounded: $(grep 'midi notes' added.txt)"

# A drag from it carries it away and throws it: the place it was added is empty again, and it hits
# the walls, which it sounds.
[ "$(differing before.png thrown.png "$added")" -lt 50 ] || fail "the sphere is still where it was added"
grep -qxE $'midi notes\t[1-9][0-9]*' thrown.txt || fail "the thrown sphere hit no wall: $(grep 'midi notes' thrown.txt)"

# press Rules clicks the Rules tab: the column shows the Rules page.
[ "$(differing thrown.png rules.png "$column")" -gt 5000 ] || fail "press Rules did not change the column"
grep -qP '^\d+\tgravity\tGravity acceleration\t0.000000\t' params.txt || fail "--params-out: gravity is not 0: $(grep -P '\tgravity\t' params.txt)"
# --params-out ends its lines as params does, with a line feed alone.
"$host" params "$bundle" > defaults.txt || fail "params failed"
! grep -q $'\r' params.txt || fail "--params-out ends its lines with CR LF"
[ "$(wc -l < params.txt)" -eq "$(wc -l < defaults.txt)" ] || fail "--params-out lists $(wc -l < params.txt) lines, params $(wc -l < defaults.txt)"

if [ "$failures" -ne 0 ]; then
    cat added.txt thrown.txt
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp ./*.png "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
