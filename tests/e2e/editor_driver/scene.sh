#!/usr/bin/env bash
# kinetara-host editor --scene loads a Particle Lab scene as the editor's own choosers do: each
# scene opened by its name from the experiment browser, with real clicks and typing, leaves every
# parameter and the column as --scene leaves them, and not as the default scene does.
#
#   tests/e2e/editor_driver/scene.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"
export XDG_CONFIG_HOME="$work/config"

# At 1184 x 740 the column's choosers and faders lie in 237x330+916+136, the header's scene
# chooser in 234x34+930+18.
run=(--size 1184x740 --seconds 0.5)
column='237x330+916+136'
chooser='234x34+930+18'

shoot() {
    local name="$1"; shift
    if ! "$host" editor "$bundle" "${run[@]}" "$@" --params-out "$name.txt" --out "$name.png" > "$name.log"; then
        fail "the $name run failed"; cat "$name.log"
    fi
}
shoot default
for row in "7 Charge Lab" "9 Harmonograph" "15 Coupled Springs"; do
    scene="${row%% *}" name="${row#* }"
    shoot "chosen-$scene" --page Browse --type "$name" --page Open
    shoot "scene-$scene" --scene "$scene"
    [ "$failures" -eq 0 ] || exit 1
    cmp -s "chosen-$scene.txt" "scene-$scene.txt" \
        || fail "scene $scene: --scene sets other values than the browser: $(diff "chosen-$scene.txt" "scene-$scene.txt" | head -6)"
    ! cmp -s "default.txt" "scene-$scene.txt" || fail "scene $scene: --scene changed no parameter"
    [ "$(differing "chosen-$scene.png" "scene-$scene.png" "$column")" -lt 20 ] || fail "scene $scene: the column differs from the browser's"
    [ "$(differing "chosen-$scene.png" "scene-$scene.png" "$chooser")" -lt 20 ] || fail "scene $scene: the scene chooser differs from the browser's"
    [ "$(differing "default.png" "scene-$scene.png" "$chooser")" -gt 50 ] || fail "scene $scene: the scene chooser shows the default scene"
done

if [ "$failures" -ne 0 ]; then
    [ -z "${KINETARA_CAPTURE_DIR:-}" ] || cp ./*.png "$KINETARA_CAPTURE_DIR"/
fi
[ "$failures" -eq 0 ]
