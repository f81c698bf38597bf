#!/usr/bin/env bash
# Every page of every laboratory in one kinetara-host editor run per window size, opened by real
# clicks on its tab or section button (--page) and captured after each (--capture): each capture's
# control column holds controls and differs from every other page's.
#
#   tests/e2e/editor_driver/pages.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"

# NAME:PAGE, in the order the run opens them; a page without PAGE is the one the last click left.
pages=(
    physics:
    environment:Rules particles:Particles wind:Wind collisions:Collisions
    sound:Sound routing:Routing motion:"Motion / sphere" sphere:"Sphere physics"
    tank:"Wave Tank" surface:Surface oscillators:Osc. pickups:Pickups tankSound:Sound tankRouting:Routing
    oscilloscope:"Sound Waves" waveguide:Waveguide effects:Effects
    controls:Experiments roomRouting:Routing
)

for size in 940x708 1184x740 1610x1000; do
    w="${size%x*}" h="${size#*x}"
    mkdir -p "$size"
    steps=()
    for entry in "${pages[@]}"; do
        name="${entry%%:*}" page="${entry#*:}"
        [ -z "$page" ] || steps+=(--page "$page" --wait 150)
        steps+=(--capture "$size/$name.png")
    done
    if ! "$host" editor "$bundle" --size "$size" --seconds 0.5 "${steps[@]}" --out "$size/last.png" > "$size/run.txt" 2>&1; then
        fail "the run at $size failed"; cat "$size/run.txt"
        continue
    fi

    # The control column: 263 px wide at the right, from under the time row to the bottom inset.
    column="263x$((h - 15 - 123))+$((w - 18 - 263))+123"
    names=()
    for entry in "${pages[@]}"; do names+=("${entry%%:*}"); done
    for ((i = 0; i < ${#names[@]}; i++)); do
        a="$size/${names[i]}.png"
        [ -f "$a" ] || { fail "no capture of ${names[i]} at $size"; continue; }
        [ "$(colours "$a" "$column")" -ge 12 ] || fail "the ${names[i]} page at $size shows a blank column"
        for ((j = 0; j < i; j++)); do
            b="$size/${names[j]}.png"
            [ -f "$b" ] || continue
            [ "$(differing "$a" "$b" "$column")" -gt 100 ] || fail "the ${names[i]} and ${names[j]} pages look the same at $size"
        done
    done
done

if [ "$failures" -ne 0 ]; then
    cat ./*/run.txt
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp -r ./*x* "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
