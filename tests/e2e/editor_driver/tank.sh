#!/usr/bin/env bash
# The Wave Tank as kinetara-host editor shows it: the planar field, the beads, the double slit and
# the Chladni plate by --set, a wall drawn with "Draw" and a stroke across the water, and the walls
# of a saved project loaded with --from.
#
#   tests/e2e/editor_driver/tank.sh KINETARA_HOST BUNDLE FIXTURES   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")" fixtures="$(realpath "$3")"
source "$(dirname "$0")/captures.sh"

# At 1184 x 740 the guide is open, the tank's view fills 252,123 to 891,638 and "Draw" sits at
# (264, 655, 55, 28) in the take bar; the stroke runs across the water at y 380.
run=(--size 1184x740 --seconds 1.5)
water='640x515+252+123'
stroke='260x24+440+368'
column='237x120+916+196'    # the Tank page's Choosers

shoot() {   # NAME ARGS...: one run, its report kept
    local name="$1"; shift
    if ! "$host" editor "$bundle" "${run[@]}" "$@" --out "$name.png" > "$name.txt" 2>&1; then
        fail "the run $name failed"; cat "$name.txt"
    fi
}

shoot planar --set lab=1
shoot beads --set lab=1 --set waveView=1
shoot slit --set lab=1 --set waveExperiment=2
shoot plate --set lab=1 --set waveExperiment=5
shoot draw --set lab=1 --step "click 291 669" --step "drag 458 380 685 380"
shoot tools --set lab=1 --step "click 291 669"
shoot project --from "$fixtures/lab-project.state"
shoot particles
[ "$failures" -eq 0 ] || exit 1

# What the pages show without the water.
[ "$(differing particles.png planar.png "$column")" -gt 200 ] || fail "--set lab=1 did not show the Wave Tank's pages"
[ "$(differing planar.png project.png "$column")" -lt 20 ] || fail "the project's Wave Tank pages differ from the defaults"
[ "$(differing planar.png tools.png '55x28+264+655')" -gt 30 ] || fail "the click did not switch \"Draw\" on"
[ "$(differing plate.png planar.png '170x28+264+655')" -gt 200 ] || fail "the plate kept the wall tools"

# The water.
[ "$(colours planar.png "$water")" -ge 8 ] || fail "--set lab=1 showed no water"
[ "$(differing planar.png beads.png "$water")" -gt 2000 ] || fail "waveView=1 did not show the beads"
[ "$(differing planar.png slit.png "$water")" -gt 200 ] || fail "waveExperiment=2 showed no slits"
[ "$(differing planar.png plate.png "$water")" -gt 2000 ] || fail "waveExperiment=5 did not show the plate"
[ "$(differing tools.png draw.png "$stroke")" -gt 100 ] || fail "the stroke drew no wall across the water"
[ "$(differing planar.png project.png "$water")" -gt 100 ] || fail "the project's walls are not shown"

if [ "$failures" -ne 0 ]; then
    cat ./*.txt
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp ./*.png "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
