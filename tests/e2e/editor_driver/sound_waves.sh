#!/usr/bin/env bash
# Sound Waves as kinetara-host editor shows it after real clicks on its tabs: the waveguide's tube
# with waves in both lanes, its markers and arrivals; the effects page's scope with the microphone
# and output traces; without a page step, the oscilloscope. Each while Listen sounds the tone.
#
#   tests/e2e/editor_driver/sound_waves.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"
peak() { awk -F'\t' '$1 == "peak" { print $2 }' "$1"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# At 1184 x 740 the guide is open and the view fills 252,123 to 891,638: the tube spans 274..869
# from y 220, 248 high, its lanes' zero lines at 299 and 411; the arrivals block is 499..579. A
# panel at the middle of the tube (x 571) makes the reflected lane and a second arrival. On the
# effects page the stacked scope's microphone box is 278..422 and its output box 450..594.
run=(--size 1184x740 --set soundWavesActive=1 --set soundListen=1 --seconds 2)
upperLane='560x70+290+264'
lowerLane='560x70+290+376'
panel='30x200+556+240'
arrivals='590x60+276+515'
sourcePill='106x18+274+200'
micPill='106x18+328+473'
view='630x500+256+127'
micTrace='560x120+290+290'
outputTrace='560x120+290+462'
scopeRows='595x130+271+191'   # the oscilloscope's layer A and B rows

shoot() {
    local name="$1"; shift
    if ! "$host" editor "$bundle" "${run[@]}" "$@" --out "$name.png" > "$name.txt"; then
        fail "the $name run failed"; cat "$name.txt"
    fi
}
shoot tube --set soundObstacleA=0.5 --page Waveguide
shoot flat --set soundObstacleA=0.5 --set soundAOn=0 --page Waveguide
shoot bare --page Waveguide
shoot effects --set soundObstacleA=0.5 --page Waveguide --page Effects
shoot scope
shoot silentScope --set soundAOn=0
[ "$failures" -eq 0 ] || exit 1

# The tube: waves in both lanes where the silent source leaves flat lines.
[ "$(differing tube.png flat.png "$upperLane")" -gt 300 ] || fail "no wave in the direct lane"
[ "$(differing tube.png flat.png "$lowerLane")" -gt 300 ] || fail "no wave in the reflected lane"
[ "$(differing tube.png bare.png "$panel")" -gt 100 ] || fail "the panel is not drawn in the tube"
[ "$(differing tube.png bare.png "$arrivals")" -gt 20 ] || fail "the panel's arrival is not drawn"
[ "$(colours tube.png "$sourcePill")" -gt 12 ] || fail "no source marker"
[ "$(colours tube.png "$micPill")" -gt 12 ] || fail "no microphone marker"
[ "$(colours tube.png "$arrivals")" -gt 12 ] || fail "no arrivals"

# The effects page: the scope in place of the tube, with its traces.
[ "$(differing tube.png effects.png "$view")" -gt 5000 ] || fail "the effects page shows no scope in place of the tube"
[ "$(colours effects.png "$micTrace")" -gt 12 ] || fail "the effect scope shows no microphone trace"
[ "$(colours effects.png "$outputTrace")" -gt 12 ] || fail "the effect scope shows no output trace"

# The oscilloscope: layer A's trace where the silent layer draws none.
[ "$(differing scope.png silentScope.png "$scopeRows")" -gt 300 ] || fail "the oscilloscope shows no trace of layer A"
[ "$(differing scope.png tube.png "$view")" -gt 5000 ] || fail "the oscilloscope looks like the tube"

# What was heard: the tone at the microphone and in the oscilloscope, silence without a source, no MIDI.
for name in tube effects scope; do
    p="$(peak "$name.txt")"
    above "$p" 0.01 || fail "the $name run was silent (peak $p)"
    above 0.94 "$p" || fail "the $name run passed the limit (peak $p)"
done
above 0.001 "$(peak flat.txt)" || fail "the run without a source sounded (peak $(peak flat.txt))"
for name in tube flat bare effects scope silentScope; do
    grep -qx $'midi notes\t0' "$name.txt" || fail "the $name run played MIDI: $(grep 'midi notes' "$name.txt")"
done

if [ "$failures" -ne 0 ]; then
    cat ./*.txt
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp ./*.png "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
